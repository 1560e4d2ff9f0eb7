#pragma once

#include "library/tab_item.h"
#include "mainwindow/board_view.h"

#include <QString>

#include <optional>

namespace vx {

class MainWindowModel;
class NotesStore;
class RecentColors;

// What the item menus, the navigation row and the header actions ask of the
// main window's controller, which answers it itself.
class ItemMenuControls {
public:
    virtual ~ItemMenuControls() = default;

    virtual MainWindowModel &model() = 0;
    // A new tab showing `item` right after the active one, activated, with
    // the window in front.
    virtual void openInNewTab(const TabItem &item) = 0;
    // The active tab moves on to `item` (nothing when it shows it already),
    // with the window in front.
    virtual void showInActiveTab(const TabItem &item) = 0;
    // To the page of the active tab's board, when it has one that is ready;
    // dropped otherwise.
    virtual void showBoardView(BoardView view) = 0;
    virtual void runBoardCommand(BoardCommand command) = 0;
    // Asks the editor of the active tab's sticky to open or close its
    // authorship pane; nothing when the tab hosts no editor.
    virtual void toggleAuthorship() = 0;
};

// What the item menus, the navigation row and the header actions read and
// ask of the application. The application implements it once over its
// model; the menus keep no state and act only through it, its controls and
// the window's model.
class ItemMenuHost {
public:
    virtual ~ItemMenuHost() = default;

    // What the window's controller answers itself.
    virtual ItemMenuControls &menuControls() = 0;
    virtual const NotesStore &store() const = 0;
    virtual bool isMainBoard(const QString &boardId) const = 0;
    // The signed-in user's id; none when nobody is signed in.
    virtual std::optional<QString> signedInUserId() const = 0;
    // Whether the share sheets exist in this application: until they do, the
    // share entries and the share button are shown disabled.
    virtual bool sharingAvailable() const = 0;
    // The recent colours the colour card offers.
    virtual RecentColors &recentColors() = 0;

    // The sticky in its own window, opened or brought forward.
    virtual void openLoose(const QString &noteId) = 0;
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
