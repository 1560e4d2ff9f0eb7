/*
 * Creates board tabs for the main window and lets drag and drop find them on screen. make builds a
 * tab, hands its ownership to a LiveBoardTabHost and keeps only a weak reference by board id,
 * which shown, windows, ask and hint look up. Messages reach a page through its bridge and are
 * dropped, not queued, while the page is not ready. Closed tabs are followed separately, so
 * closedGone can wait for them.
 */
#include "application/live_boards.h"

#include "application/app_model.h"
#include "desk/window_manager.h"
#include "board/board_file_panels.h"
#include "board/board_tab_view.h"
#include "editor/editor_web_data.h"
#include "platform/app_config.h"
#include "platform/compositing.h"
#include "platform/desktop_bell.h"
#include "platform/geometry.h"
#include "platform/logging.h"
#include "platform/screen_frames.h"
#include "platform/workspace.h"
#include "style/app_appearance.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vx {

namespace {

// A board tab as the main window's controller keeps it.
class LiveBoardTabHost final : public BoardTabHost {
public:
    explicit LiveBoardTabHost(std::shared_ptr<BoardTab> tab) : m_tab(std::move(tab)) {}
    // Dropping the host closes its tab; after an explicit close this does nothing.
    ~LiveBoardTabHost() override { close(); }

    QQuickItem *view() const override { return m_tab ? m_tab->view() : nullptr; }
    void focus(const QString &nodeId) override
    {
        if (m_tab) {
            m_tab->bridge().focus(nodeId);
        }
    }
    QCoro::Task<> flushRender(Millis timeout) override
    {
        // A copy of its own keeps the tab alive across the wait, since close() may empty m_tab in
        // the meantime.
        const std::shared_ptr<BoardTab> tab = m_tab;
        if (tab) {
            auto flushing = tab->bridge().flushRender(timeout);
            co_await std::move(flushing);
        }
    }
    void setPanelsWindow(QWindow *window) override
    {
        if (m_tab) {
            m_tab->setPanelsWindow(window);
        }
    }
    void showView(BoardView view) override { post(BoardIn(BoardIn::SetView{view})); }
    void runCommand(BoardCommand command) override { post(BoardIn(BoardIn::Command{command})); }
    // The tab keeps itself alive while its page flushes.
    void close() override
    {
        if (m_tab) {
            // Empties m_tab before closing, so a call that comes back into this host during the
            // close finds no tab, and a second close does nothing.
            std::exchange(m_tab, nullptr)->close();
        }
    }

private:
    void post(const BoardIn &message)
    {
        // The null check comes first because the host outlives its tab once close() has run; a
        // view change or command sent before the page is ready is lost.
        if (m_tab && !m_tab->isClosed() && m_tab->bridge().isReady()) {
            m_tab->bridge().post(message);
        }
    }

    std::shared_ptr<BoardTab> m_tab;
};

} // namespace

// A single AppBoard is shared by every tab made here.
LiveBoards::LiveBoards(AppModel &model, WindowManager &manager, EditorWebData &webData, QQmlEngine &engine,
                       DesktopBell &bell)
    : m_model(model), m_webData(webData), m_engine(engine), m_bell(bell),
      m_app(std::make_shared<AppBoard>(model, manager, BoardFileOpener::live(model.paths()), openExternalUrl))
{
}

LiveBoards::~LiveBoards() = default;

std::unique_ptr<BoardTabHost> LiveBoards::make(const QString &noteId, BoardTabCallbacks callbacks)
{
    // A web view cannot be built without a profile, so the caller must handle a null host.
    QQuickWebEngineProfile *profile = m_webData.profile();
    if (!profile) {
        qCWarning(lcBoard).noquote() << "board sem perfil web:" << noteId.left(8);
        return nullptr;
    }
    BoardEnvironment environment;
    // The model outlives its boards' use of its clock.
    environment.clock = std::shared_ptr<Clock>(&m_model.clock(), [](Clock *) {});
    environment.apiBase = AppConfig::apiBase();
    environment.defaults = &m_model.defaults();
    environment.appearance = AppAppearance::create(nullptr, nullptr);
    environment.compositing = &Compositing::shared();
    // The closures below capture these plain pointers instead of this, so they do not need
    // LiveBoards itself, but the engine, profile and bell must outlive the tabs.
    QQmlEngine *engine = &m_engine;
    const std::shared_ptr<Clock> clock = environment.clock;
    environment.makeWebView = [engine, profile, clock] { return BoardWebView::live(*engine, *profile, clock); };
    environment.makePanels = [] { return std::make_shared<LiveBoardFilePanels>(); };
    environment.makeView = [engine](BoardTab &tab) { return makeBoardTabView(*engine, tab); };
    DesktopBell *bell = &m_bell;
    environment.beep = [bell] { bell->ring(); };
    environment.openExternal = openExternalUrl;
    auto tab = BoardTab::create(noteId, m_app, std::move(environment), std::move(callbacks.pickSticky),
                                std::move(callbacks.viewChanged), std::move(callbacks.openProject));
    // Entries are weak and do not vanish with their tabs, so each new board first sweeps out the
    // dead ones.
    m_tabs.removeIf([](const auto &entry) { return entry.value().expired(); });
    // Replaces the entry of an earlier tab for the same note: lookups by id then reach only the
    // new one, while the old may still be closing.
    m_tabs.insert(noteId, tab);
    // Followed before the host takes over the last strong reference held here.
    m_closing.follow(tab);
    return std::make_unique<LiveBoardTabHost>(std::move(tab));
}

std::shared_ptr<BoardTab> LiveBoards::shown(const QString &boardId) const
{
    const std::shared_ptr<BoardTab> tab = m_tabs.value(boardId).lock();
    // The order matters: the tab must exist before its state is read, and have a view before
    // visibility is asked.
    if (!tab || tab->isClosed() || tab->signedOut() || !tab->view() || !tab->view()->isVisible()) {
        return nullptr;
    }
    const QQuickWindow *window = tab->view()->window();
    // An item can be visible inside a hidden window, or belong to no window at all, so the window
    // is checked too.
    return window && window->isVisible() ? tab : nullptr;
}

QList<DropTargets::OwnWindow> LiveBoards::windows() const
{
    QList<DropTargets::OwnWindow> windows;
    const double height = primaryScreenHeight();
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
        // Goes through shown, so closed, signed-out and hidden boards are left out and
        // view->window() below cannot be null.
        const std::shared_ptr<BoardTab> tab = shown(it.key());
        if (!tab) {
            continue;
        }
        QQuickItem *view = tab->view();
        // The view's rectangle in Qt's global coordinates; fromQt then converts it with the
        // primary screen's height, the same height ask uses to convert a point back.
        const QRectF onScreen(view->mapToGlobal(QPointF(0, 0)), view->size());
        windows << DropTargets::OwnWindow{static_cast<quint32>(view->window()->winId()),
                                          DropLayer::board(fromQt(onScreen, height), it.key()), true};
    }
    return windows;
}

void LiveBoards::ask(const QString &boardId, const QString &requestId, Point point) const
{
    const std::shared_ptr<BoardTab> tab = shown(boardId);
    if (!tab || !tab->bridge().isReady()) {
        return;
    }
    // Turns the screen point into one relative to the view: with the view's corner at (100, 50) in
    // Qt's coordinates, a point at (130, 90) becomes (30, 40).
    const QPointF at = tab->view()->mapFromGlobal(toQt(point, primaryScreenHeight()));
    tab->bridge().post(BoardIn(BoardIn::ProjectAt{requestId, at.x(), at.y()}));
}

QCoro::Task<> LiveBoards::closedGone()
{
    return m_closing.closedGone();
}

void LiveBoards::hint(const QString &boardId, const std::optional<QString> &folderId) const
{
    const std::shared_ptr<BoardTab> tab = m_tabs.value(boardId).lock();
    // Unlike ask, this does not require the board to be visible, so a tab hidden in the middle of
    // a drag still receives the change of hint.
    if (tab && !tab->isClosed() && tab->bridge().isReady()) {
        tab->bridge().post(BoardIn(BoardIn::DropHint{folderId}));
    }
}

} // namespace vx
