// A board tab as the main window shows it: the board page over the tab's
// ground with a few nodes (light, dark by the run; glass), and the sign-in
// notice in place of the page while nobody is signed in.

#include "scene.h"

#include "board/board_tab.h"
#include "board/board_tab_view.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "platform/compositing.h"
#include "style/appearance_preference.h"
#include "support/memory_defaults.h"

#include <QCoro/QCoroTimer>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace vx;

// The application as a board tab sees it in a picture: signed in or not, no
// service behind it.
class StillApp final : public BoardApp {
public:
    StillApp(bool signedIn, AppLanguage language) : m_signedIn(signedIn), m_language(language) {}

    // Signed out, the token is left at its default while the user and the language are still
    // filled in, so the token alone tells the two states apart.
    BoardSession session() override
    {
        BoardSession session;
        if (m_signedIn) {
            session.token = QStringLiteral("t");
        }
        session.user = BoardUser{QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("#1F5FBF")};
        session.locale = m_language;
        return session;
    }
    bool isMainBoard(const QString &) override { return false; }
    bool isCreatePending(const QString &) override { return false; }
    bool hasNote(const QString &) override { return false; }
    void openNote(const QString &) override {}
    void openBoard(const QString &, const std::optional<QString> &) override {}
    void openURL(const QUrl &) override {}
    void answerDrop(const QString &, const QString &, const std::optional<QString> &,
                    const std::optional<QString> &) override
    {
    }
    void openFile(const QString &, const QString &, std::function<void(const QString &)>) override {}
    void fileAlert(const QString &) override {}
    QCoro::Task<std::optional<QString>> upload(QByteArray, QString) override { co_return std::nullopt; }
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // error is therefore kept in the task and comes out where the task is awaited, as a failed
    // request's would, and not at the call.
    TicketFetch ticketFetch(const QString &) override
    {
        return []() -> QCoro::Task<WSTicket> {
            throw APIError::offline();
            co_return WSTicket{};
        };
    }

private:
    bool m_signedIn;
    AppLanguage m_language;
};

// Reports compositing as active whatever the machine's desktop does, so the glass scene doesn't
// depend on where the tool runs.
struct OnCompositing final : Compositing {
    bool active() const override { return true; }
};

// The order of the locals matters: the tab gets raw pointers to them and callbacks that refer to
// them, so they must all stay until it has closed.
QCoro::Task<> boardTab(shots::Context &context, bool signedIn, bool glass, QString name)
{
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    AppAppearance::setShared(&context.appearance());
    const bool dark = context.isDark();
    const bool english = rawValue(context.language()) == QStringLiteral("en");
    // The web data lives in a temporary folder, removed when this object goes. It is declared
    // before `webData` so that the folder outlasts it.
    QTemporaryDir home;
    EditorWebData webData(Paths::under(home.path()), SchemeMedia{});
    // The same user id as in StillApp's session. It is set before the tab is made, since
    // makeWebView dereferences the profile.
    webData.useUser(QStringLiteral("u1"));
    QQmlEngine engine;
    // Settings kept in memory, so the look comes from the value set here and not from the
    // machine's own preferences.
    test::MemoryDefaults defaults;
    defaults.setString(QLatin1String(AppearancePreference::kDefaultsKey),
                       glass ? QStringLiteral("glass") : QStringLiteral("system"));
    OnCompositing compositing;
    auto app = std::make_shared<StillApp>(signedIn, context.language());

    QQuickWindow window;
    window.resize(900, 600);
    // With glass the window's colour stands for what lies behind the page; otherwise it is the
    // board's usual ground.
    window.setColor(glass ? (dark ? QColor(0x3A, 0x2E, 0x5C) : QColor(0xC9, 0xD8, 0xF0))
                          : context.appearance().colors().boardCanvas);
    window.show();

    BoardEnvironment environment;
    environment.clock = Clock::live();
    environment.apiBase = QUrl(QStringLiteral("https://service.invalid/"));
    environment.defaults = &defaults;
    environment.appearance = &context.appearance();
    environment.compositing = &compositing;
    // Both factories capture by reference and may run only while this coroutine's frame exists.
    environment.makeWebView = [&] { return BoardWebView::live(engine, *webData.profile(), Clock::live()); };
    environment.makeView = [&](BoardTab &tab) { return makeBoardTabView(engine, tab); };
    auto tab = BoardTab::create(QStringLiteral("board-1"), app, environment, nullptr, nullptr, nullptr);
    // Sets the visual parent, which places the item in the window's scene; in Qt Quick that gives
    // the window no ownership of it.
    tab->view()->setParentItem(window.contentItem());
    tab->view()->setSize(QSizeF(900, 600));

    // Looks every 100 up to a total of 30000, so 300 turns at most, and stops early once the page
    // is ready or the tab shows itself signed out. The sign-in scene never has a ready page, so
    // without the last test it would wait out the full time.
    for (int waited = 0; waited < 30000 && !tab->bridge().isReady() && !tab->signedOut(); waited += 100) {
        co_await context.settle(100);
    }
    // The loop can also end signed out or out of time, and then there is no page to fill. The
    // texts go in with their JavaScript quotes already around them, so a new one must not hold an
    // unescaped apostrophe.
    if (tab->bridge().isReady()) {
        tab->webView().evaluate(QStringLiteral(R"((() => {
            const m = boardPage.model;
            m.addNode('text', { text: %1, x: 60, y: 120, w: 260, h: 90 });
            m.addNode('frame', { title: %2, x: 360, y: 100, w: 420, h: 280 });
            m.addNode('text', { text: %3, x: 390, y: 160, w: 240, h: 80 });
            boardPage.stage.setView({ x: 0, y: 0, scale: 1 });
        })())")
                                    .arg(english ? QStringLiteral("'Ideas for the launch'") : QStringLiteral("'Ideias para o lançamento'"),
                                         english ? QStringLiteral("'This week'") : QStringLiteral("'Esta semana'"),
                                         english ? QStringLiteral("'Book the venue'") : QStringLiteral("'Reservar o local'")));
    }
    // The script's result isn't awaited above, so this pause also covers the time the page needs
    // to run it and draw the nodes.
    co_await context.settle(1500);
    context.save(&window, name);
    // Closing finishes in its own time (the page's last frame, then the view
    // goes): the window, the engine and the page's profile below stay until
    // it has.
    tab->close();
    co_await tab->closed();
}

const shots::SceneRegistrar kTab("board-tab", [](shots::Context &context) {
    return boardTab(context, true, false, QStringLiteral("board-tab"));
});
const shots::SceneRegistrar kTabGlass("board-tab-glass", [](shots::Context &context) {
    return boardTab(context, true, true, QStringLiteral("board-tab-glass"));
});
// The first flag is signedIn: false leaves the session without a token, so the notice is pictured
// and no nodes are added.
const shots::SceneRegistrar kSignIn("board-tab-sign-in", [](shots::Context &context) {
    return boardTab(context, false, false, QStringLiteral("board-tab-sign-in"));
});

} // namespace
