#pragma once

#include "application/menus/menu_item.h"
#include "application/menus/menu_state.h"

#include <QImage>

namespace vx {

// The menu of the status-area icon: the everyday entry point. Nothing in it
// is disabled by the menu itself; what does not apply is absent.
QList<MenuItem> statusMenu(const MenuState &state, const MenuActions &actions);

// The "Tolvar" submenu: appearance, shortcuts, updates and sign-out.
MenuItem tolvarSubmenu(const MenuState &state, const MenuActions &actions);

// Whether the icon shows its dot: signed in, and an invitation or an approval
// waits.
bool statusPending(const MenuState &state);

// The icon's accessible name (also its tooltip): with pending invitations
// their number, otherwise "Tolvar". Approvals do not change it.
QString statusAccessibleName(const MenuState &state);

namespace MenuBarProjects {
// The projects the menu lists: at most five, the most recently active first
// (a project's own update or its newest visible note's content), equal
// activity by id.
QList<Folder> recent(const QList<Folder> &folders, const QList<Note> &notes);
} // namespace MenuBarProjects

namespace MenuBarGlyph {
constexpr int kSize = 18;
// The icon: a ring, and when pending a dot in its top-right corner with a gap
// cut around it. Drawn in black for light panels and in white for dark ones,
// at `scale` device pixels per point.
QImage image(bool pending, bool dark = false, qreal scale = 1);
} // namespace MenuBarGlyph

} // namespace vx
