#pragma once

#include "stores/notes_store.h"

namespace vx {

// What a note's views show while the store does not hold the note: before it
// arrives, or once it has left while its window is still open. A yellow
// owner's note in the system font, still syncing.
NotesStore::NoteState placeholderNote(const QString &noteId);

} // namespace vx
