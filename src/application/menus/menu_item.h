#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

namespace vx {

// One entry of a menu as the menus describe it at one evaluation: what it
// shows, whether it can be chosen, and what choosing it does. Menus are
// values, evaluated again from the current state whenever it changes, and
// rendered into the desktop's menus and the application-wide shortcuts.
struct MenuItem {
    enum class Kind {
        action,
        check,
        submenu,
        separator,
        // A section title or a line of status text; never chosen.
        header,
    };

    Kind kind = Kind::action;
    // Names the item for its renderers (and tests), stable across evaluations.
    QString key;
    QString title;
    QKeySequence shortcut;
    bool enabled = true;
    bool checked = false;
    QList<MenuItem> children;
    std::function<void()> trigger;

    static MenuItem action(QString key, QString title, std::function<void()> trigger, QKeySequence shortcut = {});
    static MenuItem check(QString key, QString title, bool checked, std::function<void()> trigger,
                          QKeySequence shortcut = {});
    static MenuItem submenu(QString key, QString title, QList<MenuItem> children);
    static MenuItem separator();
    static MenuItem header(QString key, QString title);

    // Chosen from a menu or by its shortcut: runs the trigger when enabled.
    void choose() const;
};

// A top-level menu of a menu bar.
struct MenuBarMenu {
    QString key;
    QString title;
    QList<MenuItem> items;
};

// The item named `key` anywhere in the tree, or null.
const MenuItem *findMenuItem(const QList<MenuItem> &items, const QString &key);
const MenuItem *findMenuItem(const QList<MenuBarMenu> &menus, const QString &key);

// Every item of the tree that carries a shortcut, depth first.
QList<const MenuItem *> itemsWithShortcuts(const QList<MenuBarMenu> &menus);

} // namespace vx
