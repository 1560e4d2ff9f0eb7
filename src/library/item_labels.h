#pragma once

#include <QString>

namespace vx {

// Labels that name the same action wherever an item offers it: in the item
// menus of the main window and the library, and among the command palette's
// item actions.
namespace ItemLabels {

// Opens a sticky in its own floating window (or brings that window forward).
QString openLoose();
// Opens or closes the authorship pane of a sticky's editor.
QString authorship();

} // namespace ItemLabels

} // namespace vx
