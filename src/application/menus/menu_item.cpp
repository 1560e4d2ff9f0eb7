/*
 * Builds menu entries as plain values and searches finished trees of them. A trigger decides
 * whether an entry built by `action` or `check` starts enabled, and `choose` tests both again
 * before running it. The searches walk items in display order and return pointers into the
 * caller's lists, so those lists must outlive the pointers and stay unmodified meanwhile.
 */
#include "application/menus/menu_item.h"

namespace vx {

MenuItem MenuItem::action(QString key, QString title, std::function<void()> trigger, QKeySequence shortcut)
{
    MenuItem item;
    item.key = std::move(key);
    item.title = std::move(title);
    // Read before the move below, which leaves the parameter in an unspecified state. An empty
    // function therefore gives a disabled item that keeps its title and shortcut.
    item.enabled = static_cast<bool>(trigger);
    item.trigger = std::move(trigger);
    item.shortcut = std::move(shortcut);
    return item;
}

MenuItem MenuItem::check(QString key, QString title, bool checked, std::function<void()> trigger,
                         QKeySequence shortcut)
{
    MenuItem item = action(std::move(key), std::move(title), std::move(trigger), std::move(shortcut));
    item.kind = Kind::check;
    item.checked = checked;
    return item;
}

MenuItem MenuItem::submenu(QString key, QString title, QList<MenuItem> children)
{
    MenuItem item;
    item.kind = Kind::submenu;
    item.key = std::move(key);
    item.title = std::move(title);
    item.children = std::move(children);
    return item;
}

MenuItem MenuItem::separator()
{
    MenuItem item;
    item.kind = Kind::separator;
    return item;
}

MenuItem MenuItem::header(QString key, QString title)
{
    MenuItem item;
    item.kind = Kind::header;
    item.key = std::move(key);
    item.title = std::move(title);
    item.enabled = false;
    return item;
}

void MenuItem::choose() const
{
    if (enabled && trigger) {
        trigger();
    }
}

const MenuItem *findMenuItem(const QList<MenuItem> &items, const QString &key)
{
    for (const MenuItem &item : items) {
        // The item itself is tested before its children, and the first match ends the search.
        // Where two submenus both hold an item with the key "open", only the one in the earlier
        // submenu is found.
        if (item.key == key) {
            return &item;
        }
        if (const MenuItem *found = findMenuItem(item.children, key)) {
            return found;
        }
    }
    return nullptr;
}

const MenuItem *findMenuItem(const QList<MenuBarMenu> &menus, const QString &key)
{
    for (const MenuBarMenu &menu : menus) {
        if (const MenuItem *found = findMenuItem(menu.items, key)) {
            return found;
        }
    }
    return nullptr;
}

namespace {
void collectShortcuts(const QList<MenuItem> &items, QList<const MenuItem *> &out)
{
    for (const MenuItem &item : items) {
        if (!item.shortcut.isEmpty()) {
            out.append(&item);
        }
        collectShortcuts(item.children, out);
    }
}
} // namespace

QList<const MenuItem *> itemsWithShortcuts(const QList<MenuBarMenu> &menus)
{
    QList<const MenuItem *> out;
    for (const MenuBarMenu &menu : menus) {
        collectShortcuts(menu.items, out);
    }
    return out;
}

} // namespace vx
