#pragma once

namespace vx {

class AppModel;
class ApplicationMenus;

// Gives the menus the application model's state (sign-in, the focused
// sticky, projects and notes, the executor) and its operations, and has them
// evaluated again whenever one of those changes. Operations the model does not
// offer yet stay empty.
void wireMenus(ApplicationMenus &menus, AppModel &model);

} // namespace vx
