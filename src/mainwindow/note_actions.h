#pragma once

#include <QString>

#include <optional>

namespace vx {

class NotesStore;
class RecentColors;

// What the main window's item menus, navigation row and sidebar read and ask
// of the application about the notes and projects it holds: the store, the
// main board, the recent colours, renames, colours, moves, deletions and the
// clipboard. The application's model answers it itself.
class NoteActions {
public:
    virtual ~NoteActions() = default;

    virtual const NotesStore &store() const = 0;
    virtual bool isMainBoard(const QString &boardId) const = 0;
    // The recent colours the colour card offers.
    virtual RecentColors &recentColors() const = 0;

    virtual void renameFolder(const QString &folderId, const QString &name) = 0;
    virtual void renameNote(const QString &noteId, const QString &title) = 0;
    // `live`: a colour still being dragged, sent once it settles.
    virtual void setColor(const QString &noteId, const QString &color, bool live) = 0;
    // Into a project, or out of its project with none.
    virtual void moveNote(const QString &noteId, const std::optional<QString> &folderId) = 0;
    // Deletes the note for its owner, leaves it for anyone else, behind the
    // undo pill.
    virtual void deleteNote(const QString &noteId) = 0;
    // Deletes the project for its owner, leaves it for anyone else.
    virtual void deleteFolder(const QString &folderId) = 0;
    // Replaces the clipboard's contents with plain text.
    virtual void copyText(const QString &text) = 0;
};

} // namespace vx
