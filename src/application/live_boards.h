#pragma once

#include "application/app_board.h"
#include "board/board_tab.h"
#include "board/closing_boards.h"
#include "mainwindow/tab_host.h"
#include "notewindow/drop_targets.h"

#include <QHash>

#include <memory>

class QQmlEngine;

namespace vx {

class AppModel;
class DesktopBell;
class EditorWebData;
class WindowManager;

// The board tabs of the main window in the running application: each made on
// the current user's web profile and the application's one engine, and known
// here while it lives, so that a sticky dragged over a board asks that
// board's page which project lies under the pointer.
class LiveBoards {
public:
    // A board's page answers a sticky dragged over it to `manager`.
    LiveBoards(AppModel &model, WindowManager &manager, EditorWebData &webData, QQmlEngine &engine,
               DesktopBell &bell);
    ~LiveBoards();

    // A board's tab for the main window; none without a signed-in profile.
    std::unique_ptr<BoardTabHost> make(const QString &noteId, BoardTabCallbacks callbacks);

    // The boards on screen (a shown tab's page, not the sign-in notice), as
    // areas of the main window, in screen points with y up.
    QList<DropTargets::OwnWindow> windows() const;
    // Asks a ready board's page for the project at a point of the screen.
    void ask(const QString &boardId, const QString &requestId, Point point) const;
    // Shows (or, with none, clears) a project's highlight on a ready board.
    void hint(const QString &boardId, const std::optional<QString> &folderId) const;

    // Ends once every board tab closed so far is destroyed with its page:
    // from then on the profile's data may be wiped.
    QCoro::Task<> closedGone();

private:
    std::shared_ptr<BoardTab> shown(const QString &boardId) const;

    AppModel &m_model;
    EditorWebData &m_webData;
    QQmlEngine &m_engine;
    DesktopBell &m_bell;
    std::shared_ptr<AppBoard> m_app;
    QHash<QString, std::weak_ptr<BoardTab>> m_tabs;
    ClosingBoards m_closing;
};

} // namespace vx
