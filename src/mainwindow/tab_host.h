#pragma once

#include "editor/bridge_out.h"
#include "mainwindow/board_view.h"
#include "platform/clock.h"
#include "service/note.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QWindow;

namespace vx {

class EditorHost;

// The content of one main-window tab: a sticky's editor page or a board's
// page. The controller owns it, one per tab id, for as long as the tab shows
// the item it was built for; the window only places its view in the content
// card (reparenting it on a tab switch) and never destroys it.
class TabHost {
public:
    virtual ~TabHost() = default;
    // The item the window places in the content card; it stays the same for
    // the host's whole life. May be none where no view is made (tests).
    virtual QQuickItem *view() const = 0;
};

// A sticky (or a project's own sticky) in a tab: its own editor page, marked
// as shown in a tab, on the note's paper.
class StickyTabHost : public TabHost {
public:
    virtual QString noteId() const = 0;
    // The editor page's host, for the note lists the window manager pushes
    // to every page; may be none where no page is made (tests).
    virtual EditorHost *editorHost() const = 0;
    // Re-applies the note's theme, members and paper colour.
    virtual void apply(const Note &note) = 0;
    // Scrolls the page to a block now, or once the page has started.
    virtual void scrollToBlock(const QString &blockId) = 0;
    // What the page reports: the note's title scrolled out of view (true) or
    // back; the side pane it shows (none when it shows none).
    virtual void setTitleOffscreenHandler(std::function<void(bool offscreen)> handler) = 0;
    virtual void setPaneHandler(std::function<void(const std::optional<BridgeOut::PaneSide> &)> handler) = 0;
    // Ends the host for good: the view leaves the window, the editor is torn
    // down. The controller destroys the host right after.
    virtual void tearDown() = 0;
};

// A board in a tab: its page, bridge and file panels.
class BoardTabHost : public TabHost {
public:
    // Focuses a node of the board now, or once the page is ready.
    virtual void focus(const QString &nodeId) = 0;
    // Lets the page finish its pending rendering: returns when the page
    // confirms, or when `timeout` has passed, or at once when the page is not
    // ready. Never fails.
    virtual QCoro::Task<> flushRender(Millis timeout) = 0;
    // The window the board's open and save panels belong to.
    virtual void setPanelsWindow(QWindow *window) = 0;
    // To the page, when it is ready; dropped otherwise.
    virtual void showView(BoardView view) = 0;
    virtual void runCommand(BoardCommand command) = 0;
    // Ends the board for good: the view leaves the window, the page may
    // flush (at most 3 s), the web view and its ticket go. The controller
    // drops its handle right after; whatever has to outlive that keeps
    // itself alive.
    virtual void close() = 0;
};

// What a board page asks of the main window.
struct BoardTabCallbacks {
    // Lets the user pick a sticky for a link; `done` receives its id, or none.
    std::function<void(std::function<void(std::optional<QString>)> done)> pickSticky;
    // The page switched between its map and its graph.
    std::function<void(BoardView view)> viewChanged;
    // A project named on the board is to be opened.
    std::function<void(const QString &projectId)> openProject;
};

// Builds the hosts of the main window's tabs. The application implements it
// once, with the real pages; tests record what is built.
class TabHostFactory {
public:
    virtual ~TabHostFactory() = default;
    virtual std::unique_ptr<StickyTabHost> makeSticky(const QString &noteId) = 0;
    // Whether boards open in tabs at all; while they do not, boards are
    // never sent to the main window.
    virtual bool makesBoards() const = 0;
    // None while this application has no board tabs: such a tab then shows
    // nothing.
    virtual std::unique_ptr<BoardTabHost> makeBoard(const QString &noteId, BoardTabCallbacks callbacks) = 0;
    // Ends once every board closed so far is gone with its page (a closed
    // board flushes for up to 3 s first); the website data under the pages
    // may then be wiped.
    virtual QCoro::Task<> closedBoardsGone() = 0;
};

} // namespace vx
