/*
 * Fills a fresh state on each call; only the id comes from the caller, and fields not set here
 * keep their defaults.
 */
#include "stores/placeholder_note.h"

namespace vx {

NotesStore::NoteState placeholderNote(const QString &noteId)
{
    NotesStore::NoteState state;
    state.note.id = noteId;
    state.note.color = QStringLiteral("yellow");
    state.note.font = QStringLiteral("system");
    state.note.fontSize = 14;
    state.note.role = QStringLiteral("owner");
    state.status = ConnectionStatus::syncing;
    return state;
}

} // namespace vx
