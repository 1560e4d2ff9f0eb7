#include "application/menus/menu_renderer.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace vx {

namespace {

// Titles are shown as they are: a "&" (in a project's or a sticky's name)
// would otherwise mark a shortcut letter and vanish.
QString shown(QString title)
{
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void addItems(QMenu &menu, const QList<MenuItem> &items)
{
    for (const MenuItem &item : items) {
        switch (item.kind) {
        case MenuItem::Kind::separator:
            menu.addSeparator();
            break;
        case MenuItem::Kind::submenu: {
            QMenu *submenu = menu.addMenu(shown(item.title));
            submenu->setObjectName(item.key);
            submenu->menuAction()->setEnabled(item.enabled);
            addItems(*submenu, item.children);
            break;
        }
        case MenuItem::Kind::header:
        case MenuItem::Kind::action:
        case MenuItem::Kind::check: {
            QAction *action = menu.addAction(shown(item.title));
            action->setObjectName(item.key);
            action->setEnabled(item.enabled);
            if (item.kind == MenuItem::Kind::check) {
                action->setCheckable(true);
                action->setChecked(item.checked);
            }
            if (!item.shortcut.isEmpty()) {
                // Shown only: the application-wide shortcuts carry the key.
                action->setShortcut(item.shortcut);
                action->setShortcutContext(Qt::WidgetShortcut);
                action->setShortcutVisibleInContextMenu(true);
            }
            if (item.kind != MenuItem::Kind::header) {
                // Chosen once the menu has closed: a window the choice opens
                // must not come up while the menu still holds the pointer,
                // or the next click anywhere only closes that menu.
                QObject::connect(action, &QAction::triggered, qApp, [item] { item.choose(); }, Qt::QueuedConnection);
            }
            break;
        }
        }
    }
}

// clear() takes the actions only: the submenus of the last rendering would
// stay behind as children, one more set at each rendering, and be found by
// name in place of the new ones. They lose their names at once and go once
// the current event is over: one of them may be the pop-up whose choice is
// being handled, which must close as a pop-up does, in its own place.
void dropSubmenus(QWidget &owner)
{
    for (QMenu *submenu : owner.findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
        for (QObject *inside : submenu->findChildren<QObject *>()) {
            inside->setObjectName(QString());
        }
        submenu->setObjectName(QString());
        submenu->deleteLater();
    }
}

} // namespace

void renderMenu(QMenu &menu, const QList<MenuItem> &items)
{
    dropSubmenus(menu);
    menu.clear();
    addItems(menu, items);
}

void renderMenuBar(QMenuBar &bar, const QList<MenuBarMenu> &menus)
{
    dropSubmenus(bar);
    bar.clear();
    for (const MenuBarMenu &entry : menus) {
        QMenu *menu = bar.addMenu(shown(entry.title));
        menu->setObjectName(entry.key);
        addItems(*menu, entry.items);
    }
}

} // namespace vx
