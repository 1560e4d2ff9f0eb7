#pragma once

#include "application/menus/menu_item.h"
#include "application/menus/menu_state.h"

namespace vx {

// The menu bar's menus: the application menu, "Arquivo", "Editar",
// "Visualizar", "Nota" and "Ajuda", in that order. Items shown only signed in
// are left out signed out; a disabled item keeps its title and shortcut.
QList<MenuBarMenu> applicationMenus(const MenuState &state, const MenuActions &actions);

// The main window's menu, where no menu bar holds the application's menus:
// each of them as a submenu, then "Encerrar", which quits the application.
QList<MenuItem> mainWindowMenu(const MenuState &state, const MenuActions &actions);

// The "Nota" menu over the focused sticky; every item disabled without one.
QList<MenuItem> noteMenu(const MenuState &state, const MenuActions &actions);

// The appearance picker "Aparência": the four preferences in order, the
// current one checked.
MenuItem appearanceMenu(const MenuState &state, const MenuActions &actions);

// The software-update item, enabled while a check may start.
MenuItem checkForUpdatesItem(const MenuState &state, const MenuActions &actions);

// The executor status line: "Tolvar: offline" while the executor is known to
// be offline, "Tolvar: online" while it is online and `showsOnline`.
std::optional<MenuItem> executorStatusLine(const MenuState &state, bool showsOnline);

} // namespace vx
