#pragma once

#include "application/menus/menu_state.h"

#include <QString>

#include <optional>

namespace vx {

class AppModel;
class ApplicationMenus;

// Gives the menus the application model's state (sign-in, the focused
// sticky, projects and notes, the executor) and its operations, and has them
// evaluated again whenever one of those changes. Operations the model does not
// offer yet stay empty.
void wireMenus(ApplicationMenus &menus, AppModel &model);

// The menus as the main window's own menu button shows them: opening that
// menu makes the main window key, so its note items act on the note the
// person was last in (AppModel::lastUsedNote), read again when chosen.
void focusLastUsedNote(MenuState &state, MenuActions &actions, AppModel &model,
                       const std::optional<QString> &activeTabNote);

} // namespace vx
