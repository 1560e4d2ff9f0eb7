#pragma once

#include <QPoint>

#include <functional>

class QMenu;

namespace vx {

class MenuSource;
struct MenuState;
struct MenuActions;

// What the window opening the menu changes in the source's state and actions
// before each drawing (the sticky its "Nota" items act on).
using MenuAdjust = std::function<void(MenuState &, MenuActions &)>;

// The main window's menu, popped up at `at` (global coordinates). Opening it
// tells the menus they are shown, as the status icon's menu does, so that
// what they load on appearing (the "IA" menu's preferences) loads from here
// too; while it is open with no submenu out it follows the source's changes,
// so a load that lands meanwhile shows at once. It deletes itself on close.
QMenu *popUpMainWindowMenu(const MenuSource &source, QPoint at, MenuAdjust adjust = {});

// The same menu without showing it, for callers and tests that place it.
QMenu *mainWindowMenuFor(const MenuSource &source, MenuAdjust adjust = {});

} // namespace vx
