#pragma once

#include "library/tab_item.h"

#include <QString>

namespace vx {

class NotesStore;

// What a rename of an item starts from, and who may rename what: asked by
// the navigation row, the item menus and the library's rows.
namespace Renaming {

// A project's name; a board's or sticky's first preview line without the
// spaces and tabs at its ends. Empty for an item the store does not hold.
QString current(const TabItem &item, const NotesStore &store);
// A project only by its owner; a board or sticky by anyone who has it; an
// item the store does not hold by nobody.
bool allowed(const TabItem &item, const NotesStore &store);

} // namespace Renaming

} // namespace vx
