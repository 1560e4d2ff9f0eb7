#pragma once

#include "application/menus/menu_item.h"

class QMenu;
class QMenuBar;

namespace vx {

// Puts the items into a desktop menu, replacing what it held. Shortcuts are
// shown beside their items; they work through `MenuShortcuts`, not through
// the menu, so that they act from every window.
void renderMenu(QMenu &menu, const QList<MenuItem> &items);
void renderMenuBar(QMenuBar &bar, const QList<MenuBarMenu> &menus);

} // namespace vx
