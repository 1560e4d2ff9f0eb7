/*
 * Takes a board tab through opening, page messages, theme changes, a render crash and closing, all
 * on virtual time. Tab ties the pieces together: say() speaks as the page, the clock is moved by
 * hand, and the results are read from the application's call log, the beep count and the messages
 * the page received. Application, tab and web view share one clock, so one advance moves ticket
 * fetches, polling and timeouts together. Some tests drop the application or the tab's handle on
 * purpose, to show who keeps what alive.
 */
#include "board/board_tab.h"
#include "board/closing_boards.h"

#include "editor/editor_ticket.h"
#include "platform/compositing.h"
#include "style/app_appearance.h"
#include "style/appearance_preference.h"

#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/recording_editor_page.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

// The application as a board tab sees it, recording every call.
struct FakeApp final : BoardApp {
    // Null until Tab's constructor sets it. openBoard and the ticket fetches use it without a
    // check.
    std::shared_ptr<test::ManualClock> clock;
    BoardSession signedIn{QStringLiteral("tok"),
                          BoardUser{QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("#1F5FBF")},
                          AppLanguage::pt};
    // Boards whose creation has not gone out yet. Tests edit the set while the tab polls it.
    QSet<QString> pendingCreates;
    QSet<QString> notes{QStringLiteral("n1")};
    // One line for each recorded call, in order, with "-" for an absent value.
    QStringList calls;

    BoardSession session() override { return signedIn; }
    bool isMainBoard(const QString &id) override { return id == QStringLiteral("main"); }
    bool isCreatePending(const QString &id) override { return pendingCreates.contains(id); }
    bool hasNote(const QString &id) override { return notes.contains(id); }
    void openNote(const QString &id) override { calls << QStringLiteral("openNote ") + id; }
    // The line carries the clock's time in milliseconds, so a test can tell when the board was
    // opened as well as that it was.
    void openBoard(const QString &id, const std::optional<QString> &node) override
    {
        calls << QStringLiteral("openBoard %1 %2 at %3")
                     .arg(id, node.value_or(QStringLiteral("-")))
                     .arg(clock->now().count());
    }
    void openURL(const QUrl &url) override { calls << QStringLiteral("openURL ") + url.toString(); }
    void answerDrop(const QString &board, const QString &request, const std::optional<QString> &folder,
                    const std::optional<QString> &name) override
    {
        calls << QStringLiteral("answerDrop %1 %2 %3 %4")
                     .arg(board, request, folder.value_or(QStringLiteral("-")), name.value_or(QStringLiteral("-")));
    }
    // Fails before returning, so the resulting alert stands directly after the openFile line in
    // the log.
    void openFile(const QString &key, const QString &, std::function<void(const QString &)> failed) override
    {
        calls << QStringLiteral("openFile ") + key;
        failed(QStringLiteral("não abriu"));
    }
    void fileAlert(const QString &message) override { calls << QStringLiteral("alert ") + message; }
    QCoro::Task<std::optional<QString>> upload(QByteArray, QString) override { co_return QStringLiteral("k"); }
    TicketFetch ticketFetch(const QString &) override
    {
        // The fetch holds what it counts in, never the application.
        return [held = tickets, heldClock = clock]() -> QCoro::Task<WSTicket> {
            // Locals: the keeper may drop this lambda while the fetch waits.
            const std::shared_ptr<Tickets> counts = held;
            const std::shared_ptr<test::ManualClock> clock = heldClock;
            // Counted before the wait, so a fetch cancelled while it sleeps still shows in the
            // count. Numbers start at 0, and the first ticket is "t0".
            const int n = counts->fetches++;
            // The ticket takes 10 ms of virtual time. Tests that want it held before the page is
            // ready advance by 50 ms first.
            co_await clock->sleep(10ms);
            // An empty entry in the list gives a ticket as well, which allows a success between
            // two failures.
            if (n < counts->outcomes.size() && counts->outcomes.at(n)) {
                throw *counts->outcomes.at(n);
            }
            co_return WSTicket{QStringLiteral("t%1").arg(n), QStringLiteral("wss://s/b")};
        };
    }
    struct Tickets {
        // How the fetches end, in order; past the list they give tickets.
        QList<std::optional<APIError>> outcomes;
        int fetches = 0;
    };
    std::shared_ptr<Tickets> tickets = std::make_shared<Tickets>();
};

// Compositing switched by hand. set() emits on every call, even when the value stays the same.
struct FixedCompositing final : Compositing {
    bool on = true;
    bool active() const override { return on; }
    void set(bool value)
    {
        on = value;
        emit activeChanged(value);
    }
};

// One board tab on virtual time over a recording page.
struct Tab {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    // The tab gets plain pointers to the defaults, the appearance and the compositing. Its handle
    // is declared after them, so it is released before they are destroyed.
    test::MemoryDefaults defaults;
    DesktopColorScheme desktop{ColorScheme::Light};
    AppAppearance appearance{desktop};
    FixedCompositing compositing;
    // Borrowed: the web view owns the page. It stays null until makeWebView runs, so open() must
    // come before say() or received().
    test::RecordingEditorPage *page = nullptr;
    int beeps = 0;
    QList<QUrl> external;
    std::shared_ptr<BoardTab> tab;

    Tab() { app->clock = clock; }

    void open(const QString &noteId = QStringLiteral("b1"))
    {
        BoardEnvironment environment;
        environment.clock = clock;
        environment.apiBase = QUrl(QStringLiteral("https://api.vellumix.test/"));
        environment.defaults = &defaults;
        environment.appearance = &appearance;
        environment.compositing = &compositing;
        // The plain pointer is taken before the page is moved into the web view, since the
        // unique_ptr is empty afterwards.
        environment.makeWebView = [this] {
            auto recording = std::make_unique<test::RecordingEditorPage>();
            page = recording.get();
            return std::make_unique<BoardWebView>(BoardWebView::Parts{std::move(recording), clock, nullptr});
        };
        environment.beep = [this] { ++beeps; };
        environment.openExternal = [this](const QUrl &url) { external.append(url); };
        tab = BoardTab::create(noteId, app, environment, nullptr, nullptr, nullptr);
    }

    // Adds the version and type to the given keys and sends the result as compact text, as the
    // page would. Decoding and handling happen inside the call, and only what the tab delays needs
    // the clock to move.
    void say(const QString &type, QJsonObject keys = {})
    {
        keys.insert(QStringLiteral("v"), 1);
        keys.insert(QStringLiteral("type"), type);
        page->send(QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)));
    }
    QStringList received() const { return page->receivedTypes(); }
};

// The init is held back while the board's creation is queued, for at most 30 s, and then goes out
// anyway.
TEST(BoardTab, ABoardStillBeingCreatedIsInitialisedOnceItsCreationWentOut)
{
    const struct {
        const char *name;
        std::optional<Millis> createdAfter; // none: never
        Millis initAt;
    } cases[] = {
        {"made elsewhere", 0ms, 0ms},
        {"queued for 1 s", 1000ms, 1000ms},
        {"queued for ever", std::nullopt, 30000ms},
    };
    for (const auto &c : cases) {
        Tab t;
        t.app->pendingCreates.insert(QStringLiteral("b1"));
        // The mark is taken away before the tab opens, so the tab sees a board that was never
        // pending. An empty createdAfter does not equal 0ms and keeps its mark.
        if (c.createdAfter == 0ms) {
            t.app->pendingCreates.clear();
        }
        t.open();
        t.clock->advance(50ms); // the ticket is held
        t.say(QStringLiteral("ready"));
        // The clock stands at 50 ms here, while createdAfter counts from 0. In the second row the
        // mark goes at 1000, and the pass at 1050 sends the init, exactly 1000 ms after ready.
        const Millis readyAt = t.clock->now();
        Millis initAt{-1};
        // 800 steps of 50 ms make 40 s, which goes past the 30 s limit and leaves time for a wrong
        // second init to show up. The check comes before the advance, so an init sent at once is
        // measured as 0.
        for (int step = 0; step < 800; ++step) {
            if (initAt < 0ms && t.received().contains(QStringLiteral("init"))) {
                initAt = t.clock->now() - readyAt;
            }
            if (c.createdAfter && t.clock->now() >= *c.createdAfter) {
                t.app->pendingCreates.clear();
            }
            t.clock->advance(50ms);
        }
        // Polled every 0.1 s: the init goes out within one pass.
        EXPECT_GE(initAt, c.initAt) << c.name;
        EXPECT_LE(initAt, c.initAt + 150ms) << c.name;
        EXPECT_EQ(t.received().count(QStringLiteral("init")), 1) << c.name;
    }
}

// isGone() decides whether a failure is final, and fetching goes on only when it is not. Of the
// errors here, being unauthorized is final even while the creation is queued, and a 404 depends on
// that queue.
TEST(BoardTab, ATicketAnswered404IsRetriedOnlyWhileTheBoardIsBeingCreated)
{
    const struct {
        const char *name;
        bool pending;
        APIError error;
        bool retried;
    } cases[] = {
        {"404 while the creation is queued", true, APIError::server(404, {}, {}), true},
        {"404 after the creation was sent", false, APIError::server(404, {}, {}), false},
        {"unauthorized", true, APIError::unauthorized(), false},
        {"offline", false, APIError::offline(), true},
        {"500", false, APIError::server(500, {}, {}), true},
        {"unreadable", false, APIError::invalidResponse(), true},
    };
    for (const auto &c : cases) {
        Tab t;
        if (c.pending) {
            t.app->pendingCreates.insert(QStringLiteral("b1"));
        }
        // The same failure three times over, so an early retry does not meet a ticket and hide the
        // outcome.
        t.app->tickets->outcomes = {c.error, c.error, c.error};
        t.open();
        EXPECT_EQ(t.tab->isGone(c.error), !c.retried) << c.name;
        // The first fetch fails after 10 ms, and the rest of the 5 s leaves room for at least one
        // retry. A count above 1 proves that it took place.
        t.clock->advance(5s);
        EXPECT_EQ(t.app->tickets->fetches > 1, c.retried) << c.name;
    }
    // Without the application a 404 ends the fetching.
    Tab t;
    t.app->pendingCreates.insert(QStringLiteral("b1"));
    t.open();
    // The board is still marked as pending, but nobody is left to ask, so the 404 that was retried
    // in the first row is now final.
    t.app.reset();
    EXPECT_TRUE(t.tab->isGone(APIError::server(404, {}, {})));
}

// A link may name a board that has not arrived yet. The tab looks for it again every 0.1 s, and
// beeps if three seconds pass without it.
TEST(BoardTab, OpeningABoardWaitsThreeSecondsForItToArrive)
{
    const struct {
        const char *name;
        std::optional<Millis> arrivesAt;
        const char *opened;
        int beeps;
    } cases[] = {
        {"known", 0ms, "openBoard b2 node-7 at 0", 0},
        // Seen by the first pass after it arrived.
        {"arrives after 1 s", 1000ms, "openBoard b2 node-7 at 1100", 0},
        {"never arrives", std::nullopt, nullptr, 1},
    };
    for (const auto &c : cases) {
        Tab t;
        if (c.arrivesAt == 0ms) {
            t.app->notes.insert(QStringLiteral("b2"));
        }
        t.open();
        t.say(QStringLiteral("openBoard"), {{QStringLiteral("noteId"), QStringLiteral("b2")},
                                            {QStringLiteral("nodeId"), QStringLiteral("node-7")}});
        int beepedAt = -1;
        // Runs for 5 s, past the limit, so a second opening or a late beep would be noticed. The
        // note is added when the clock stands at 1000, after that moment's pass has run, so the
        // pass at 1100 finds it.
        for (Millis at = 0ms; at < 5000ms; at += 100ms) {
            if (c.arrivesAt && t.clock->now() >= *c.arrivesAt) {
                t.app->notes.insert(QStringLiteral("b2"));
            }
            t.clock->advance(100ms);
            // Keeps the time of the first beep, known only to the 100 ms step. The check below
            // allows the same margin.
            if (beepedAt < 0 && t.beeps > 0) {
                beepedAt = static_cast<int>(t.clock->now().count());
            }
        }
        const QStringList opened = t.app->calls.filter(QStringLiteral("openBoard"));
        // Compares the whole filtered list, so opening the board twice fails too.
        EXPECT_EQ(opened, c.opened ? QStringList{QLatin1String(c.opened)} : QStringList{}) << c.name;
        EXPECT_EQ(t.beeps, c.beeps) << c.name;
        if (c.beeps) {
            EXPECT_NEAR(beepedAt, 3000, 100) << c.name;
        }
    }
}

// The expected log also fixes the order. A sticky for an unknown note leaves no line and accounts
// for the single beep.
TEST(BoardTab, TheBridgesRequestsReachTheApplicationOrBeep)
{
    Tab t;
    t.open();
    t.say(QStringLiteral("openSticky"), {{QStringLiteral("noteId"), QStringLiteral("n1")}});
    t.say(QStringLiteral("openSticky"), {{QStringLiteral("noteId"), QStringLiteral("unknown")}});
    t.say(QStringLiteral("projectAtResult"), {{QStringLiteral("requestId"), QStringLiteral("r1")},
                                              {QStringLiteral("folderId"), QStringLiteral("f1")},
                                              {QStringLiteral("name"), QStringLiteral("Casa")}});
    t.say(QStringLiteral("projectAtResult"), {{QStringLiteral("requestId"), QStringLiteral("r2")}});
    t.say(QStringLiteral("openURL"), {{QStringLiteral("url"), QStringLiteral("https://web.site/a")}});
    t.say(QStringLiteral("openFile"), {{QStringLiteral("key"), QStringLiteral("u/u-ana/1d2e3f4a-5b6c-4d7e-8f90-a1b2c3d4e5f6.pdf")},
                                       {QStringLiteral("name"), QStringLiteral("f.pdf")}});
    EXPECT_EQ(t.app->calls, (QStringList{
                                QStringLiteral("openNote n1"),
                                QStringLiteral("answerDrop b1 r1 f1 Casa"),
                                QStringLiteral("answerDrop b1 r2 - -"),
                                QStringLiteral("openURL https://web.site/a"),
                                QStringLiteral("openFile u/u-ana/1d2e3f4a-5b6c-4d7e-8f90-a1b2c3d4e5f6.pdf"),
                                QStringLiteral("alert não abriu"),
                            }));
    EXPECT_EQ(t.beeps, 1);

    // Once the application is gone: a beep, the desktop, nothing.
    t.app.reset();
    t.say(QStringLiteral("openSticky"), {{QStringLiteral("noteId"), QStringLiteral("n1")}});
    t.say(QStringLiteral("openURL"), {{QStringLiteral("url"), QStringLiteral("https://web.site/b")}});
    t.say(QStringLiteral("openBoard"), {{QStringLiteral("noteId"), QStringLiteral("n1")}});
    // Outlasts the three-second wait for a board, so a late beep from openBoard would be counted.
    // The total of 2 is the unknown sticky from before and the openSticky just sent.
    t.clock->advance(5s);
    EXPECT_EQ(t.beeps, 2);
    EXPECT_EQ(t.external, QList<QUrl>{QUrl(QStringLiteral("https://web.site/b"))});
}

TEST(BoardTab, ReadyWhileSignedOutShowsTheNoticeAndSendsNothing)
{
    // A missing token and an empty one both count as signed out.
    for (const std::optional<QString> &token : {std::optional<QString>(), std::optional<QString>(QString())}) {
        Tab t;
        t.app->signedIn.token = token;
        t.open();
        // The session is judged when the page reports ready, not when the tab opens.
        EXPECT_FALSE(t.tab->signedOut());
        t.say(QStringLiteral("ready"));
        EXPECT_TRUE(t.tab->signedOut());
        EXPECT_TRUE(t.received().isEmpty());
        EXPECT_FALSE(t.tab->bridge().isReady());
    }
    EXPECT_EQ(BoardTab::notice(), QStringLiteral("Entre no Tolvar para abrir este Board"));
}

// No clock moves after ready: each change must reach the page within the call that makes it.
TEST(BoardTab, TheThemeFollowsTheAppearancePreferenceAndTheDesktop)
{
    Tab t;
    t.defaults.setString(QLatin1String(AppearancePreference::kDefaultsKey), QStringLiteral("system"));
    t.open();
    t.clock->advance(50ms);
    t.say(QStringLiteral("ready"));
    ASSERT_TRUE(t.tab->bridge().isReady());
    // Counts theme messages alone. The theme that travels inside init does not add to it.
    const auto themes = [&] { return t.received().count(QStringLiteral("theme")); };

    // Another key, or the same preference written again: nothing.
    t.defaults.setString(QStringLiteral("mainWindow.sidebarWidth"), QStringLiteral("300"));
    t.defaults.setString(QLatin1String(AppearancePreference::kDefaultsKey), QStringLiteral("system"));
    EXPECT_EQ(themes(), 0);
    // Glass on, with the desktop's scheme unchanged.
    t.defaults.setString(QLatin1String(AppearancePreference::kDefaultsKey), QStringLiteral("glass"));
    ASSERT_EQ(themes(), 1);
    EXPECT_EQ(t.page->received().last().value(QStringLiteral("theme")).toObject().value(QStringLiteral("glass")),
              QJsonValue(true));
    // The compositor leaves: glass cannot show.
    t.compositing.set(false);
    EXPECT_EQ(themes(), 2);
    // The desktop turns dark.
    t.desktop.setColorScheme(ColorScheme::Dark);
    // The preference is still glass and not system, yet the light or dark scheme keeps following
    // the desktop.
    ASSERT_EQ(themes(), 3);
    EXPECT_EQ(t.page->received().last().value(QStringLiteral("theme")).toObject().value(QStringLiteral("chrome")),
              QJsonValue(QStringLiteral("dark")));
}

TEST(BoardTab, ARenderCrashMakesThePageUnreadyUntilItsNextReady)
{
    Tab t;
    t.open();
    t.clock->advance(50ms);
    t.say(QStringLiteral("ready"));
    ASSERT_TRUE(t.tab->bridge().isReady());
    // Plays the end of the render process through the page's own callback.
    t.page->onProcessTerminated();
    EXPECT_FALSE(t.tab->bridge().isReady());
    EXPECT_FALSE(t.tab->ticket().editorWaiting());
    // One load from opening the tab and one from the reload after the crash.
    EXPECT_EQ(t.page->loads.size(), 2);
    // Forgets the messages sent before the crash, so the list below holds just what the reloaded
    // page got.
    t.page->scripts.clear();
    t.say(QStringLiteral("ready"));
    EXPECT_TRUE(t.tab->bridge().isReady());
    ASSERT_EQ(t.received(), QStringList{QStringLiteral("init")});
    // The first init took the ticket: the second goes without.
    EXPECT_FALSE(t.page->received().first().contains(QStringLiteral("ticket")));
}

// A page that never became ready has nothing to flush and is torn down at once. A ready one is
// asked to flush and gets until its answer or 3 s, whichever comes first.
TEST(BoardTab, ClosingFlushesAReadyPageForAtMostThreeSecondsThenTearsItDown)
{
    const struct {
        const char *name;
        bool ready;
        bool pageAnswers;
        Millis tornDownAt;
    } cases[] = {
        {"not ready", false, false, 0ms},
        {"ready, answers at 0.5 s", true, true, 500ms},
        {"ready, silent", true, false, 3000ms},
    };
    for (const auto &c : cases) {
        Tab t;
        // The first fetch is set to fail offline, an error that is otherwise retried. This gives
        // the close a retry to prevent.
        t.app->tickets->outcomes = {APIError::offline()};
        t.open();
        if (c.ready) {
            t.say(QStringLiteral("ready"));
            ASSERT_TRUE(t.tab->bridge().isReady());
        }
        t.page->scripts.clear();
        const Millis start = t.clock->now();
        // The wait begins before close(), because a page that is not ready is torn down without
        // any time passing.
        const auto closing = test::start(t.tab->closed());
        const int fetches = t.app->tickets->fetches;
        t.tab->close();
        EXPECT_EQ(t.received().contains(QStringLiteral("flushRender")), c.ready) << c.name;
        Millis tornDownAt{-1};
        // Steps of 100 ms from the start hit 500 and 3000 exactly, so the times can be compared
        // without a margin. The answer is sent before done() is checked, which lets the same step
        // see the teardown.
        for (int step = 0; step < 50; ++step) {
            if (c.pageAnswers && t.clock->now() - start == 500ms) {
                t.say(QStringLiteral("renderFlushed"));
            }
            if (closing->done()) {
                tornDownAt = t.clock->now() - start;
                break;
            }
            t.clock->advance(100ms);
        }
        EXPECT_EQ(tornDownAt, c.tornDownAt) << c.name;
        EXPECT_TRUE(t.tab->webView().isTornDown()) << c.name;
        EXPECT_GE(t.page->stops, 1) << c.name;
        // The ticket fetch is cancelled: no retry after the close.
        t.clock->advance(60s);
        // A minute is ample for a retry. At most one more fetch may have started since the count
        // was taken.
        EXPECT_LE(t.app->tickets->fetches, fetches + 1) << c.name;
        EXPECT_FALSE(t.tab->ticket().isFetching()) << c.name;
    }
}

TEST(BoardTab, AClosingTabLivesUntilItsPageIsTornDown)
{
    Tab t;
    t.open();
    t.clock->advance(50ms);
    t.say(QStringLiteral("ready"));
    // Watches the tab without holding it. Once the handle is reset, only the closing itself keeps
    // the tab alive, and it must let go after the flush limit: alive at 2900 ms, gone by 3100.
    std::weak_ptr<BoardTab> weak = t.tab;
    t.tab->close();
    t.tab.reset();
    t.clock->advance(2900ms);
    EXPECT_FALSE(weak.expired());
    t.clock->advance(200ms);
    EXPECT_TRUE(weak.expired());
}

// Each Tab has its own clock, so time can pass for the closing board while the shown one stands
// still.
TEST(BoardTab, TheClosedTabsAreFollowedUntilTheirPagesAreGone)
{
    Tab shown;
    Tab closing;
    shown.open(QStringLiteral("b1"));
    closing.open(QStringLiteral("b2"));
    closing.say(QStringLiteral("ready"));
    std::weak_ptr<BoardTab> weak = closing.tab;
    {
        ClosingBoards boards;
        boards.follow(shown.tab);
        boards.follow(closing.tab);
        // Open tabs do not count, so with none closed the wait is over at once.
        EXPECT_TRUE(test::start(boards.closedGone())->done()) << "nothing closed";

        closing.tab->close();
        closing.tab.reset();
        const auto gone = test::start(boards.closedGone());
        closing.clock->advance(2900ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(gone->done()) << "the page still flushes";
        closing.clock->advance(200ms);
        // The tab is gone although it is still being followed, so following does not own it. The
        // wait itself resumes from the event loop and not from inside the tab's destruction.
        ASSERT_TRUE(weak.expired());
        EXPECT_FALSE(gone->done()) << "goes on in a later turn";
        QCoreApplication::processEvents();
        EXPECT_TRUE(gone->done()) << "the tab still shown holds nothing up";

        // This page was never ready, so no flush delays it. The test's own handle is what keeps
        // the closed tab, and the wait, going.
        shown.tab->close();
        const auto last = test::start(boards.closedGone());
        shown.clock->advance(0ms);
        EXPECT_FALSE(last->done()) << "the handle still holds the closed tab";
        shown.tab.reset();
        QCoreApplication::processEvents();
        EXPECT_TRUE(last->done());
    }
}

TEST(BoardTab, AWaitForClosedTabsEndsWhenTheirFollowerGoes)
{
    Tab t;
    t.open();
    t.tab->close();
    auto boards = std::make_unique<ClosingBoards>();
    // Following begins after the close, and the tab still counts as closed and not yet gone.
    boards->follow(t.tab);
    const auto gone = test::start(boards->closedGone());
    EXPECT_FALSE(gone->done());
    // The handle in t still holds the tab, so only the follower's destruction can end this wait.
    // It ends inside the reset, without a turn of the event loop, so a waiter is not left
    // suspended for good.
    boards.reset();
    EXPECT_TRUE(gone->done());
}

} // namespace
} // namespace vx
