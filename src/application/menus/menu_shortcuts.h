#pragma once

#include "application/menus/menu_item.h"

#include <QObject>

#include <functional>

class QKeyEvent;

namespace vx {

// The menus' keyboard shortcuts, working from every window of the application:
// stickies are borderless and have no menu bar of their own. A key press that
// names an enabled item of the freshly evaluated menus runs that item and goes
// no further; a disabled item's shortcut is taken too, and does nothing.
class MenuShortcuts : public QObject {
    Q_OBJECT
public:
    using Evaluate = std::function<QList<MenuBarMenu>()>;

    explicit MenuShortcuts(Evaluate evaluate, QObject *parent = nullptr);
    ~MenuShortcuts() override;

    // Watches the key presses of every window of the application.
    void install();

    // Runs the item that `keys` names when it is enabled; false when no item
    // has that shortcut.
    bool activate(const QKeySequence &keys) const;

    // Whether some item of the menus, enabled or not, has `keys` as its shortcut.
    bool names(const QKeySequence &keys) const;

    // The shortcut a key press spells, without keypad or auto-repeat noise.
    static QKeySequence keysOf(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Evaluate m_evaluate;
};

} // namespace vx
