#pragma once

#include "library/tab_item.h"
#include "mainwindow/board_view.h"
#include "mainwindow/note_actions.h"

#include <QString>

#include <optional>

namespace vx {

class MainWindowModel;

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
// ask of the application besides its notes. The application implements it
// once per main window; the menus keep no state and act only through it,
// the controls, the note actions and the window's model.
class ItemMenuHost {
public:
    virtual ~ItemMenuHost() = default;

    // What the window's controller answers itself.
    virtual ItemMenuControls &menuControls() = 0;
    // What the application's model answers itself.
    virtual NoteActions &noteActions() = 0;
    // The signed-in user's id; none when nobody is signed in.
    virtual std::optional<QString> signedInUserId() const = 0;
    // Whether the share sheets exist in this application: until they do, the
    // share entries and the share button are shown disabled.
    virtual bool sharingAvailable() const = 0;
    // The sticky in its own window, opened or brought forward.
    virtual void openLoose(const QString &noteId) = 0;
};

} // namespace vx
