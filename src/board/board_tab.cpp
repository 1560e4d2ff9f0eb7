/*
 * Runs one board page in a web view: builds it, connects it to the application and takes it down
 * again. Page messages pass from the web view to the bridge and on to Services, which calls the
 * application or the tab; replies return as JSON evaluated in the page. Changes of preference,
 * appearance and compositing all lead to applyTheme(). The callbacks set up in build() hold the
 * tab weakly, while close() and closed() hold it until closing is done.
 */
#include "board/board_tab.h"

#include "editor/editor_ticket.h"
#include "platform/defaults.h"
#include "platform/compositing.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "style/app_appearance.h"
#include "style/appearance_preference.h"

#include <QCoreApplication>

namespace vx {

// The bridge's view of the application: every call holds the application and
// the tab weakly.
class BoardTab::Services final : public BoardPageServices {
public:
    Services(std::weak_ptr<BoardTab> tab, std::weak_ptr<BoardApp> app, BoardTab::PickSticky pickSticky,
             BoardTab::ViewChanged viewChanged, BoardTab::OpenProject openProject, BoardEnvironment environment)
        : m_tab(std::move(tab)), m_app(std::move(app)), m_pickSticky(std::move(pickSticky)),
          m_viewChanged(std::move(viewChanged)), m_openProject(std::move(openProject)),
          m_environment(std::move(environment))
    {
    }

    BoardSession session() override
    {
        if (const auto app = m_app.lock()) {
            return app->session();
        }
        return {};
    }
    void signedOut() override
    {
        if (const auto tab = m_tab.lock()) {
            tab->showSignedOut();
        }
    }
    bool isMainBoard() override
    {
        // Both must still exist; a board whose tab or application is gone counts as not the main
        // one.
        const auto app = m_app.lock();
        const auto tab = m_tab.lock();
        return app && tab && app->isMainBoard(tab->noteId());
    }
    QCoro::Task<> whenCreated() override
    {
        // The locked pointer stays in the coroutine frame, so the tab lives at least until this
        // wait ends.
        if (const auto tab = m_tab.lock()) {
            auto waiting = tab->whenCreated();
            co_await std::move(waiting);
        }
    }
    BoardTheme currentTheme() override
    {
        const auto tab = m_tab.lock();
        return tab ? tab->currentTheme() : BoardTheme{};
    }
    void openSticky(const QString &noteId) override
    {
        const auto app = m_app.lock();
        // No waiting here, unlike openBoard(): a note the application does not know right now
        // gives a beep.
        if (app && app->hasNote(noteId)) {
            app->openNote(noteId);
        } else {
            beep();
        }
    }
    void openBoard(const QString &boardId, const std::optional<QString> &nodeId) override
    {
        if (const auto tab = m_tab.lock()) {
            tab->openBoardWhenKnown(boardId, nodeId);
        }
    }
    void openURL(const QUrl &url) override
    {
        if (const auto app = m_app.lock()) {
            app->openURL(url);
        } else if (m_environment.openExternal) {
            // The external opener needs no application, so an address can still be opened after
            // the application is gone.
            m_environment.openExternal(url);
        }
    }
    void projectAt(const QString &requestId, const std::optional<QString> &folderId,
                   const std::optional<QString> &name) override
    {
        const auto app = m_app.lock();
        const auto tab = m_tab.lock();
        if (app && tab) {
            app->answerDrop(tab->noteId(), requestId, folderId, name);
        }
    }
    void pickSticky(std::function<void(std::optional<QString>)> reply) override
    {
        if (m_pickSticky) {
            m_pickSticky(std::move(reply));
        } else {
            // Without a picker the reply is still given, as nothing picked, so the request does
            // not stay unanswered.
            reply(std::nullopt);
        }
    }
    void openFile(const QString &key, const QString &name) override
    {
        if (const auto app = m_app.lock()) {
            // The callback holds the application weakly and locks it again when it runs. If the
            // application has gone by then, the message is dropped.
            const std::weak_ptr<BoardApp> weak = m_app;
            app->openFile(key, name, [weak](const QString &message) {
                if (const auto app = weak.lock()) {
                    app->fileAlert(message);
                }
            });
        }
    }
    void viewChanged(BoardView view) override
    {
        if (m_viewChanged) {
            m_viewChanged(view);
        }
    }
    void openProject(const QString &folderId) override
    {
        if (m_openProject) {
            m_openProject(folderId);
        }
    }
    void alert(const QString &message) override
    {
        if (const auto app = m_app.lock()) {
            app->fileAlert(message);
        }
    }
    void beep() override
    {
        if (m_environment.beep) {
            m_environment.beep();
        }
    }
    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString mime) override
    {
        // The strong pointer is held across the co_await below, which keeps the application alive
        // until the upload is done.
        const auto app = m_app.lock();
        if (!app) {
            co_return std::nullopt;
        }
        auto uploading = app->upload(std::move(bytes), std::move(mime));
        const std::optional<QString> key = co_await std::move(uploading);
        co_return key;
    }

private:
    std::weak_ptr<BoardTab> m_tab;
    std::weak_ptr<BoardApp> m_app;
    // These three callbacks may be empty; each is tested before it is called.
    BoardTab::PickSticky m_pickSticky;
    BoardTab::ViewChanged m_viewChanged;
    BoardTab::OpenProject m_openProject;
    // A copy of its own, so beep() and the external opener work without the tab.
    BoardEnvironment m_environment;
};

std::shared_ptr<BoardTab> BoardTab::create(QString noteId, std::weak_ptr<BoardApp> app, BoardEnvironment environment,
                                           PickSticky pickSticky, ViewChanged viewChanged, OpenProject openProject)
{
    // weak_from_this() gives an empty pointer until a shared_ptr owns the object, so the callbacks
    // cannot be wired in the constructor. build() must run exactly once, right here.
    std::shared_ptr<BoardTab> tab(new BoardTab(std::move(noteId), std::move(app), std::move(environment)));
    tab->build(std::move(pickSticky), std::move(viewChanged), std::move(openProject));
    return tab;
}

BoardTab::BoardTab(QString noteId, std::weak_ptr<BoardApp> app, BoardEnvironment environment)
    : m_noteId(std::move(noteId)), m_app(std::move(app)), m_environment(std::move(environment))
{
}

void BoardTab::build(PickSticky pickSticky, ViewChanged viewChanged, OpenProject openProject)
{
    const std::weak_ptr<BoardTab> weak = weak_from_this();
    // Panels may be missing. makeWebView below is called without such a test, so an environment
    // has to supply it.
    m_panels = m_environment.makePanels ? m_environment.makePanels() : nullptr;
    // The page starts loading at once.
    m_webView = m_environment.makeWebView();

    BoardApp::TicketFetch fetch;
    if (const auto app = m_app.lock()) {
        fetch = app->ticketFetch(m_noteId);
    }
    if (!fetch) {
        // Without the application there is no session to ask with.
        fetch = []() -> QCoro::Task<WSTicket> {
            // The co_return after this is not reached, but it makes the lambda a coroutine: the
            // error then comes out where the task is awaited, not at the call. isGone() answers
            // true for this error.
            throw APIError::unauthorized();
            co_return WSTicket{};
        };
    }
    m_ticket = std::make_shared<EditorTicket>(
        m_environment.clock, std::move(fetch),
        [weak](const APIError &error) {
            // A tab that no longer exists gets the same answer as a board that is gone.
            const auto tab = weak.lock();
            return !tab || tab->isGone(error);
        },
        // The page receives its ticket only inside "init".
        [](const QString &) {});

    auto services = std::make_shared<Services>(weak, m_app, std::move(pickSticky), std::move(viewChanged),
                                               std::move(openProject), m_environment);
    BoardWebView *webView = m_webView.get();
    // Comes after the ticket and the panels, as it receives both.
    m_bridge = BoardBridge::create(BoardBridge::Parts{
        m_noteId, services, m_environment.apiBase, std::nullopt, m_ticket, m_panels,
        [weak](const QString &json) {
            if (const auto tab = weak.lock()) {
                // The JSON text is placed in the script as an object literal. The "&&" turns the
                // call into nothing while the page has not yet defined its receiver, instead of
                // raising a script error.
                tab->m_webView->evaluate(QStringLiteral("window.vellumix && window.vellumix.receive(") + json
                                         + QLatin1Char(')'));
            }
        },
        m_environment.clock});
    // Requested while the page loads, without waiting for its "ready".
    m_ticket->request();

    m_view = m_environment.makeView ? m_environment.makeView(*this) : nullptr;

    // Both handlers use the bridge or the ticket without a null check, so they are set after those
    // exist.
    webView->onMessage = [weak](const QJsonValue &body) {
        if (const auto tab = weak.lock()) {
            tab->m_bridge->receive(body);
        }
    };
    webView->onReload = [weak] {
        if (const auto tab = weak.lock()) {
            tab->reloadReset();
        }
    };

    if (m_environment.defaults) {
        // The starting value for the comparison in defaultsChanged(); without it the first notice
        // about this key could count as a change even when the value is the same.
        m_appearanceSeen = m_environment.defaults->stringValue(QLatin1String(AppearancePreference::kDefaultsKey));
        m_observers << connect(m_environment.defaults, &Defaults::changed, this, &BoardTab::defaultsChanged);
    }
    if (m_environment.appearance) {
        m_observers << connect(m_environment.appearance, &AppAppearance::changed, this, &BoardTab::applyTheme);
    }
    if (m_environment.compositing) {
        m_observers << connect(m_environment.compositing, &Compositing::activeChanged, this, &BoardTab::applyTheme);
    }
    // The signals above report later changes only, so the current theme has to be applied once by
    // hand.
    applyTheme();
}

BoardTab::~BoardTab()
{
    // Empty after close(), which has already disconnected them.
    for (const auto &observer : std::as_const(m_observers)) {
        disconnect(observer);
    }
    // The view goes first, while the web view still exists. Deleting null does nothing.
    delete m_view.data();
    // After finishClosing() this tearDown() and the cancel() below run a second time, so both must
    // tolerate being repeated. The null checks cover a build() that ended early with an exception.
    if (m_webView) {
        m_webView->tearDown();
    }
    if (m_ticket) {
        m_ticket->cancel();
    }
}

QString BoardTab::notice()
{
    // The source text is itself Portuguese, so it is what appears when no translation is
    // installed.
    return QCoreApplication::translate("BoardTab", "Entre no Tolvar para abrir este Board");
}

void BoardTab::setPanelsWindow(QWindow *window)
{
    // Another kind of panels has no window to set, and a null pointer casts to null; in both cases
    // the call does nothing.
    if (auto *live = dynamic_cast<LiveBoardFilePanels *>(m_panels.get())) {
        live->window = window;
    }
}

void BoardTab::showSignedOut()
{
    // While the flag is set, further calls emit nothing.
    if (!m_signedOut) {
        m_signedOut = true;
        emit signedOutChanged();
    }
}

BoardTheme BoardTab::currentTheme() const
{
    // A theme needs all three sources; with one missing, the default theme is used.
    if (!m_environment.appearance || !m_environment.defaults || !m_environment.compositing) {
        return {};
    }
    return BoardTheme::current(*m_environment.appearance, *m_environment.defaults, *m_environment.compositing);
}

void BoardTab::applyTheme()
{
    // Needs the bridge, which is why build() connects the theme signals after creating it.
    m_bridge->apply(currentTheme());
}

void BoardTab::defaultsChanged(const QString &key)
{
    // Only the appearance preference can change the theme; any other key
    // costs one comparison.
    if (key != QLatin1String(AppearancePreference::kDefaultsKey)) {
        return;
    }
    auto now = m_environment.defaults->stringValue(key);
    // A preference written again with its old value stops here. A new one is remembered before it
    // is applied, so the next notice compares against it.
    if (now == m_appearanceSeen) {
        return;
    }
    m_appearanceSeen = std::move(now);
    applyTheme();
}

void BoardTab::reloadReset()
{
    // The "ready" of the page before the reload says nothing about the new one, so the bridge and
    // the ticket both return to their waiting state until the page reports again.
    m_bridge->setReady(false);
    m_ticket->setEditorWaiting(false);
}

bool BoardTab::isGone(const APIError &error) const
{
    // Decides whether an error means the board can no longer be used. Offline and unreadable
    // answers do not; of the server errors only 404 can, so a 500 gives false.
    switch (error.kind()) {
    case APIError::Kind::Unauthorized:
        return true;
    case APIError::Kind::Offline:
    case APIError::Kind::InvalidResponse:
        return false;
    case APIError::Kind::Server:
        break;
    }
    if (error.status() != 404) {
        return false;
    }
    // A board made here is unknown to the service until its creation went out.
    const auto app = m_app.lock();
    // A 404 while the creation is pending gives false, and the same 404 afterwards gives true.
    // Without the application nothing can be pending, so the board counts as gone.
    return !app || !app->isCreatePending(m_noteId);
}

QCoro::Task<> BoardTab::whenCreated()
{
    // Copied into the coroutine frame so the loop never touches `this` after a suspension: the tab
    // may be destroyed while it sleeps.
    const std::weak_ptr<BoardApp> weakApp = m_app;
    const QString noteId = m_noteId;
    const std::shared_ptr<Clock> clock = m_environment.clock;
    // Returns at once when nothing is pending, else looks again after each kPass. It gives up
    // after kCreationPasses sleeps and returns the same way, so the caller cannot tell a created
    // board from a timeout.
    for (int pass = 0; pass < kCreationPasses; ++pass) {
        const auto app = weakApp.lock();
        if (!app || !app->isCreatePending(noteId)) {
            co_return;
        }
        co_await clock->sleep(kPass);
    }
}

void BoardTab::openBoardWhenKnown(const QString &boardId, std::optional<QString> nodeId)
{
    // The tab itself is not captured below, so the opening goes on even if this tab is closed
    // meanwhile.
    const auto app = m_app.lock();
    if (!app) {
        return;
    }
    // The task keeps the application's side until it is done.
    spawn(lcBoard(), "open board",
          [app, boardId, nodeId = std::move(nodeId), clock = m_environment.clock,
           beep = m_environment.beep]() -> QCoro::Task<> {
              // The first test comes before any sleep, so a known board opens without delay. The
              // captures live in the lambda object and not in the coroutine frame, so spawn() has
              // to keep that object until the task ends.
              for (int pass = 0; pass < kOpenPasses && !app->hasNote(boardId); ++pass) {
                  co_await clock->sleep(kPass);
              }
              // Asked again because the loop also ends when the passes run out.
              if (app->hasNote(boardId)) {
                  app->openBoard(boardId, nodeId);
              } else if (beep) {
                  beep();
              }
          });
}

void BoardTab::close()
{
    // A second call must not start a second finishClosing().
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Disconnected now, not in the destructor, since the tab lives on during the flush and would
    // still react to theme changes.
    for (const auto &observer : std::as_const(m_observers)) {
        disconnect(observer);
    }
    m_observers.clear();
    // The view leaves the screen at once while the page behind it stays alive to finish its flush.
    // It is deleted in the destructor.
    if (m_view) {
        m_view->setParentItem(nullptr);
        m_view->setVisible(false);
    }
    // The captured shared pointer keeps the tab alive until finishClosing() ends, even if its
    // owner lets go right after this call.
    spawn(lcBoard(), "close board", [self = shared_from_this()] { return self->finishClosing(); });
}

QCoro::Task<> BoardTab::finishClosing()
{
    // The flush needs a living page, so it must end before tearDown().
    auto flushing = m_bridge->flushRender(kCloseFlush);
    co_await std::move(flushing);
    m_webView->tearDown();
    m_ticket->cancel();
    // Set before the wake-up, so a woken waiter finds it true and leaves its loop.
    m_closeDone = true;
    m_closeWaiters.wakeAll();
}

QCoro::Task<> BoardTab::closed()
{
    // Holds the tab while waiting. This does not start the closing: without a call to close() the
    // wait has no end, and after a finished one it returns at once.
    const auto self = shared_from_this();
    while (!self->m_closeDone) {
        co_await self->m_closeWaiters.wait();
    }
}

} // namespace vx
