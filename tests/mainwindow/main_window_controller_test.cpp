/*
 * Drives MainWindowController against the fakes in World: a test fills the store and the tabs,
 * calls the controller, and reads the outcome from the tab list, the log of editors built and torn
 * down, and the recorded window and application calls. The tests call make() before they use the
 * controller. Asking for a tab's content builds its host on demand, and a rise of hostVersion
 * tells the tabs to ask again, so many tests compare the version before and after a step. Time
 * comes from a fake clock, which makes flush timeouts and idle unloading exact to the millisecond.
 */
#include "mainwindow/main_window_controller.h"

#include "main_window_world.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace vx {
namespace {

using test::FakeService;
using test::World;
using test::WindowRecord;

// Inherits World so that tests use its members directly. GoogleTest makes a new fixture for each
// test but not for each table row, so tests that loop over cases and need a fresh start make their
// own World or reset the controller and call make() again.
struct ControllerTest : ::testing::Test, World {};

// --- sync ------------------------------------------------------------------------

TEST_F(ControllerTest, SyncTakesVanishedItemsOutOfEveryHistory)
{
    // arrange runs after the tabs are shown and before the sync under test, so a case can call
    // sync itself to let the controller see an item first.
    struct Case {
        const char *name;
        std::function<void(World &)> arrange;
        TabItem item;
        bool vanishes;
    };
    const TabItem sticky = TabItem::sticky("s");
    // Absence alone proves little. A sticky counts as vanished once the store has loaded or once
    // it was seen and is gone. A project must have been seen: the one that was never in the store
    // stays even after a load. A board opened as a section stays although the loaded store lacks
    // it.
    const Case cases[] = {
        {"a sticky not seen while the store loads stays",
         [](World &t) {
             // Holds the service's replies back, so the load is still unfinished when sync runs.
             t.service->holding = true;
             t.load();
         },
         sticky, false},
        {"a sticky absent once the store has loaded goes", [](World &t) { t.load(); }, sticky, true},
        {"a sticky seen once and gone before any load goes",
         [](World &t) {
             t.seed(t.note("s"));
             // This sync runs while the note is in the store. Without it, the removal before any
             // load would look like a note that has not arrived yet.
             t.controller->sync();
             t.store.apply(NoteEvent{NoteEvent::Removed{"s"}});
         },
         sticky, true},
        {"a sticky inside its undo window goes",
         [](World &t) {
             t.seed(t.note("s"));
             t.load();
             // The clock does not move afterwards, so the undo window is still open when sync
             // runs; the tab does not wait for it to end.
             t.store.deleteNote("s");
         },
         sticky, true},
        {"a board opened as a section stays although the store never holds it",
         [](World &t) {
             t.load();
             // The last argument opens the board as a section, which exempts it from the check
             // against the store.
             t.controller->open(TabItem::board("b"), true, std::nullopt, true);
         },
         TabItem::board("b"), false},
        {"a project never in the store stays", [](World &t) { t.load(); }, TabItem::project("p"), false},
        {"a project seen and then gone goes",
         [](World &t) {
             t.seedFolder("p", "Plano");
             t.controller->sync();
             t.store.apply(NoteEvent{NoteEvent::FolderRemoved{"p"}});
         },
         TabItem::project("p"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Loading and having seen an item both leave state behind, so each case gets its own
        // World.
        World w;
        w.make();
        w.seed(w.note("keep"));
        // "keep" stands in both tabs, so neither history empties and the tabs themselves survive;
        // what is tested is the one entry.
        w.showTabs({{TabItem::sticky("keep"), c.item}, {TabItem::sticky("keep")}});
        c.arrange(w);
        w.controller->sync();
        EXPECT_EQ(w.shown(c.item), !c.vanishes);
        EXPECT_TRUE(w.shown(TabItem::sticky("keep")));
        // Lets go of replies that the first case still holds before w is destroyed.
        w.service->releaseAll();
    }
}

// Without this rule the next sync would close a tab the person has just opened and not yet filled.
TEST_F(ControllerTest, AnEmptyTabClosesOnlyWhenSomethingVanished)
{
    make();
    seed(note("a"));
    load();
    showTabs({{TabItem::sticky("a")}});
    controller->newTab();
    ASSERT_EQ(tabs().tabs.size(), 2);

    controller->sync();
    EXPECT_EQ(tabs().tabs.size(), 2) << "nothing vanished: the new tab stays";

    // "gone" was never seeded and the store has loaded, so sync removes it from the first history.
    // Because something vanished, the empty second tab closes in the same pass.
    showTabs({{TabItem::sticky("a"), TabItem::sticky("gone")}, {}});
    controller->sync();
    ASSERT_EQ(tabs().tabs.size(), 1);
    EXPECT_EQ(tabs().tabs.first().history, QList<TabItem>{TabItem::sticky("a")});
}

// Neither x nor y is in the loaded store, so all three histories empty at once. The survivor keeps
// its id, unlike MainTabs::close on a single tab, which makes a new one.
TEST_F(ControllerTest, WhenEveryTabEmptiesTheLastStaysAsNovaAba)
{
    make();
    load();
    showTabs({{TabItem::sticky("x")}, {TabItem::sticky("y")}, {TabItem::sticky("x"), TabItem::sticky("y")}});
    // Read before the sync, since index 2 no longer exists afterwards.
    const QUuid last = tabId(2);
    controller->sync();
    ASSERT_EQ(tabs().tabs.size(), 1);
    EXPECT_EQ(tabs().tabs.first().id, last);
    EXPECT_TRUE(tabs().tabs.first().history.isEmpty());
    EXPECT_EQ(controller->windowTitle(), QStringLiteral("Nova aba"));
    EXPECT_EQ(window->title, QStringLiteral("Nova aba"));
}

TEST_F(ControllerTest, SyncHandsTheCurrentNoteToHostedStickies)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a")}});
    // Builds the host first; the note is handed to a host that already exists, and lastSticky is
    // read below.
    controller->content(tabId(0));
    Note recoloured = note("a");
    recoloured.color = QStringLiteral("blue");
    recoloured.updatedAt = 2000;
    store.apply(NoteEvent{NoteEvent::Upsert{recoloured}});
    controller->sync();
    ASSERT_FALSE(hosts->lastSticky->applied.isEmpty());
    EXPECT_EQ(hosts->lastSticky->applied.last().color, QStringLiteral("blue"));
}

// --- Hosts ------------------------------------------------------------------------

TEST_F(ControllerTest, NavigatingTearsTheOldEditorDownAndBackRebuildsIt)
{
    make();
    seed(note("a"));
    seed(note("b"));
    showTabs({{TabItem::sticky("a")}});
    controller->content(tabId(0));
    // Taken after the first build, so the difference below comes from navigating alone.
    const qint64 version = model().hostVersion();

    // The old editor goes during open itself: the log has no "build sticky:b" yet, because the new
    // one waits for the next content call. The version rises by one to prompt that call.
    controller->open(TabItem::sticky("b"), false);
    EXPECT_EQ(log(), (QStringList{"build sticky:a", "tear down sticky:a"}));
    EXPECT_EQ(model().hostVersion(), version + 1);
    controller->content(tabId(0));

    // A host belongs to what the tab shows now, not to its history, so going back builds a second
    // editor for a.
    controller->perform(MainWindowController::Shortcut::of(MainWindowController::Shortcut::Kind::back));
    controller->content(tabId(0));
    EXPECT_EQ(log(), (QStringList{"build sticky:a", "tear down sticky:a", "build sticky:b", "tear down sticky:b",
                                  "build sticky:a"}));
}

// Hosts are kept per tab. Switching tabs leaves both in place, and repeated content calls return
// the existing ones, so the log shows one build each. Navigating inside a tab, by contrast,
// replaces its host.
TEST_F(ControllerTest, ATabSwitchKeepsBothHostsAndTheUsualPathBuildsNothing)
{
    make();
    seed(note("a"));
    seed(note("b"));
    showTabs({{TabItem::sticky("a")}, {TabItem::sticky("b")}});
    controller->content(tabId(0));
    controller->content(tabId(1));
    controller->perform(MainWindowController::Shortcut::of(MainWindowController::Shortcut::Kind::nextTab));
    controller->content(tabId(0));
    controller->content(tabId(1));
    EXPECT_EQ(log(), (QStringList{"build sticky:a", "build sticky:b"}));
    EXPECT_EQ(controller->hostedTabs().size(), 2);
}

// The third argument of seedFolder names the project's sticky. Since the store holds that note,
// content can build at once and no request goes out.
TEST_F(ControllerTest, AProjectWhoseFolderNamesItsStickyShowsItWithoutAsking)
{
    make();
    seedFolder("p", "Plano", QStringLiteral("m"));
    seed(note("m", NoteKind::note, QStringLiteral("p")));
    showTabs({{TabItem::project("p")}});
    controller->content(tabId(0));
    EXPECT_EQ(log(), QStringList{"build sticky:m"});
    EXPECT_EQ(service->count("ensureProjectSticky"), 0u);
    EXPECT_EQ(controller->unavailable("p"), std::nullopt);
}

// Follows the two requests behind a project that names no sticky: ensureProjectSticky, then
// folders. Until both have answered, content gives nullptr while unavailable stays empty, which
// tells loading apart from a refusal.
TEST_F(ControllerTest, AProjectWithoutItsStickyLoadsThenShowsIt)
{
    make();
    seedFolder("p", "Plano");
    showTabs({{TabItem::project("p")}});
    service->holding = true;
    const qint64 version = model().hostVersion();

    EXPECT_EQ(controller->content(tabId(0)), nullptr);
    EXPECT_EQ(controller->content(tabId(0)), nullptr);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(service->count("ensureProjectSticky"), 1u) << "one request however often the tab asks";
    EXPECT_EQ(controller->unavailable("p"), std::nullopt);

    service->releaseOne("ensureProjectSticky");
    // The folders are reloaded before the tab is told to ask again.
    EXPECT_EQ(model().hostVersion(), version);
    // If the version had risen one reply earlier, the tab would have asked while its folder still
    // named no sticky.
    service->releaseOne("folders");
    EXPECT_EQ(model().hostVersion(), version + 1);

    controller->content(tabId(0));
    EXPECT_EQ(log(), QStringList{"build sticky:sticky-p"});
}

// A refusal is remembered: asking for the content again sends nothing, until retryProject clears
// it. The version rises by one when the refusal arrives and by one more on the retry, so the view
// redraws both times. 403 and 404 give the same reason, while being offline carries a message.
TEST_F(ControllerTest, AProjectRefusedShowsNoAccessUntilRetried)
{
    struct Case {
        const char *name;
        APIError error;
        ProjectResolver::Unavailable reason;
    };
    const Case cases[] = {
        {"403", APIError::server(403, "forbidden", "x"), ProjectResolver::Unavailable::noAccess()},
        {"404", APIError::server(404, "not_found", "x"), ProjectResolver::Unavailable::noAccess()},
        {"offline", APIError::offline(),
         ProjectResolver::Unavailable::failed(QStringLiteral("Sem conexão com o servidor."))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The controller goes first, because letting go of its hosts can still write to the log
        // that is cleared next.
        controller.reset();
        service->calls.clear();
        log().clear();
        make();
        // A project id of its own keeps a folder or sticky from an earlier case from answering for
        // this one.
        const QString project = QString::fromLatin1(c.name);
        seedFolder(project, "Plano");
        showTabs({{TabItem::project(project)}});
        // Fails a single call, so the request after retryProject succeeds.
        service->failNext("ensureProjectSticky", c.error);
        const qint64 version = model().hostVersion();

        EXPECT_EQ(controller->content(tabId(0)), nullptr);
        EXPECT_EQ(controller->unavailable(project), c.reason);
        EXPECT_EQ(model().hostVersion(), version + 1);
        EXPECT_EQ(controller->tint(TabItem::project(project)), ContentTint::panel());
        controller->content(tabId(0));
        EXPECT_EQ(service->count("ensureProjectSticky"), 1u);

        controller->retryProject(project);
        EXPECT_EQ(controller->unavailable(project), std::nullopt);
        EXPECT_EQ(model().hostVersion(), version + 2);
        // This call starts the second request and still returns nullptr, although the fake has
        // answered by the time it returns; the next call builds the editor.
        EXPECT_EQ(controller->content(tabId(0)), nullptr) << "loading again";
        EXPECT_EQ(service->count("ensureProjectSticky"), 2u);
        controller->content(tabId(0));
        EXPECT_EQ(log(), QStringList{QStringLiteral("build sticky:sticky-") + project});
    }
}

// The first tab stands on p with a before it, so leaving goes back to a. The second has q as its
// single entry and nowhere to go back to, so it closes.
TEST_F(ControllerTest, LeavingAnUnavailableProjectGoesBackOrClosesTheTab)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a"), TabItem::project("p")}, {TabItem::project("q")}});
    controller->leaveUnavailable();
    EXPECT_EQ(tabs().active().current(), TabItem::sticky("a"));

    model().editTabs([](MainTabs &list) { list.activeId = list.tabs.at(1).id; });
    controller->leaveUnavailable();
    EXPECT_EQ(tabs().tabs.size(), 1);
}

// The unload check ticks every 60 s and takes hosts unseen for more than 600 s. At the 660 s tick,
// b, seen at 59.999 s, is 600.001 s old and goes; a, seen at 60 s, is exactly 600 s old and stays
// until the tick at 720 s.
TEST_F(ControllerTest, IdleHostsGoAfterMoreThanTenMinutesOutOfSight)
{
    make();
    for (const char *id : {"a", "b", "c"}) {
        seed(note(id));
    }
    showTabs({{TabItem::sticky("a")}, {TabItem::sticky("b")}, {TabItem::sticky("c")}});
    // Makes the tab active and then asks for its content, so that both the active tab and the
    // moment it was last seen move on.
    const auto look = [this](int index) {
        model().editTabs([index](MainTabs &list) { list.activeId = list.tabs.at(index).id; });
        controller->content(tabId(index));
    };
    clock->advance(59'999ms);
    look(1); // b seen at 59.999 s
    look(2);
    clock->advance(1ms); // the first tick, at 60 s
    look(0); // a seen at 60 s
    look(2); // c stays the active tab
    const qint64 version = model().hostVersion();

    clock->advance(600'000ms); // the tick at 660 s
    EXPECT_EQ(log().filter("tear down"), QStringList{"tear down sticky:b"}) << "600.001 s unseen goes, 600 s stays";
    clock->advance(60'000ms);
    EXPECT_EQ(log().filter("tear down"), (QStringList{"tear down sticky:b", "tear down sticky:a"}));
    // An hour of further ticks passes with c in front, far beyond the limit for a hidden tab.
    clock->advance(3'600'000ms);
    EXPECT_EQ(controller->hostedTabs(), QList<QUuid>{tabId(2)}) << "the active tab is never unloaded";
    // Unloading must not raise the version, or the hidden tabs would ask again and rebuild what
    // was just released.
    EXPECT_EQ(model().hostVersion(), version);

    controller->content(tabId(0));
    EXPECT_EQ(log().last(), QStringLiteral("build sticky:a"));
}

// The ten minutes run from the moment the tab stops being active, not from the last content call.
// Content is asked for at 0 s and the tab is left at 1200 s: at 1260 s it has been hidden for 60 s
// and stays, at 1860 s for 660 s and it is gone.
TEST_F(ControllerTest, ATabLeftAfterALongLookKeepsItsHostForTenMinutes)
{
    make();
    seed(note("a"));
    seed(note("b"));
    showTabs({{TabItem::sticky("a")}, {TabItem::sticky("b")}});
    controller->content(tabId(0)); // asked for once, then looked at for 20 minutes
    clock->advance(1'200'000ms);
    model().editTabs([](MainTabs &list) { list.activeId = list.tabs.at(1).id; });
    clock->advance(60'000ms);
    EXPECT_TRUE(log().filter("tear down").isEmpty()) << "left a minute ago";
    clock->advance(600'000ms);
    EXPECT_EQ(log().filter("tear down"), QStringList{"tear down sticky:a"});
}

// These boards do not answer the flush, so each one uses up its timeout. They have to wait side by
// side: one after another, three boards would take 9 s and not 3 s.
TEST_F(ControllerTest, ThreeSilentBoardsFlushInAboutOneTimeout)
{
    make();
    for (const char *id : {"b1", "b2", "b3"}) {
        seed(note(id, NoteKind::board));
    }
    showTabs({{TabItem::board("b1")}, {TabItem::board("b2")}, {TabItem::board("b3")}});
    // Builds the hosts up front, so that the flush has three boards to wait for.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(controller->boardTab(tabId(i)), nullptr);
    }
    // Starts the task without blocking, so the test can move the clock while the flush waits.
    const auto flushed = test::start(controller->flushBoards(3s));
    clock->advance(2'999ms);
    EXPECT_FALSE(flushed->done());
    clock->advance(1ms);
    EXPECT_TRUE(flushed->done());
    EXPECT_TRUE(log().filter("close").isEmpty()) << "a flush tears nothing down";
}

// With boards switched off the controller gets no host. It must not list the tab as hosted either,
// or code that walks the hosts would meet a null one.
TEST_F(ControllerTest, WithoutBoardTabsABoardBuildsNoHost)
{
    hosts->boards = false;
    make();
    seed(note("b", NoteKind::board));
    showTabs({{TabItem::board("b")}});
    EXPECT_EQ(controller->boardTab(tabId(0)), nullptr);
    EXPECT_TRUE(controller->hostedTabs().isEmpty());
}

// While board pages wait, a board tab shows nothing and makes no page; a
// sticky tab is not held. Once they may start, the tabs ask again and the
// board's page is made. A board the person opens does not wait.
TEST_F(ControllerTest, ABoardTabsPageWaitsUntilBoardPagesMayStart)
{
    make();
    seed(note("b", NoteKind::board));
    seed(note("s"));
    bool wait = true;
    // The condition is captured by reference and asked again each time, so changing the variable
    // below is enough to end or resume the wait.
    controller->setBoardPagesWait([&wait] { return wait; });
    showTabs({{TabItem::board("b")}, {TabItem::sticky("s")}});
    const auto version = model().hostVersion();
    controller->content(tabId(0));
    controller->content(tabId(1));
    EXPECT_FALSE(hosts->log->contains("build board:b"));
    EXPECT_TRUE(hosts->log->contains("build sticky:s")) << "a sticky tab does not wait";

    // Called while the condition still says wait. The version rises all the same, since the call
    // is just a prompt; content checks the condition itself and goes on building nothing.
    controller->boardPagesMayStart();
    EXPECT_GT(model().hostVersion(), version) << "the tabs ask again";
    controller->content(tabId(0));
    EXPECT_FALSE(hosts->log->contains("build board:b")) << "still waiting";
    wait = false;
    controller->boardPagesMayStart();
    controller->content(tabId(0));
    EXPECT_TRUE(hosts->log->contains("build board:b"));
    // The held tab now has its page, so a further prompt has nobody to wake and must not make the
    // tabs ask in vain.
    const auto settled = model().hostVersion();
    controller->boardPagesMayStart();
    EXPECT_EQ(model().hostVersion(), settled) << "nothing held: nothing to ask again";

    // The person opens a board: its page is made though the wait goes on.
    wait = true;
    seed(note("c", NoteKind::board));
    // Opens c in a new active tab while the wait is on, and the content call that follows makes
    // its page at once.
    controller->open(TabItem::board("c"), true);
    controller->content(tabs().active().id);
    EXPECT_TRUE(hosts->log->contains("build board:c"));
}

TEST_F(ControllerTest, ABoardsCallbacksReachTheWindow)
{
    make();
    seed(note("b", NoteKind::board));
    showTabs({{TabItem::board("b")}});
    controller->content(tabId(0));
    test::FakeBoardHost *board = hosts->lastBoard;
    ASSERT_NE(board, nullptr);

    // The view is kept under the board's id and not the tab's.
    board->callbacks.viewChanged(BoardView::graph);
    EXPECT_EQ(model().boardViews().value("b"), BoardView::graph);

    // The fake application answers the picker immediately with this value, so got is filled as
    // soon as the callback returns.
    app->picked = QStringLiteral("s1");
    std::optional<QString> got;
    board->callbacks.pickSticky([&got](std::optional<QString> id) { got = id; });
    EXPECT_EQ(got, QStringLiteral("s1"));

    // Replaces the reading of the keyboard. The key state is asked for on each openProject: held,
    // p opens in a second tab, which becomes active; released, q replaces p in that tab and the
    // count stays at 2.
    controller->setCommandHeld([] { return true; });
    board->callbacks.openProject("p");
    EXPECT_EQ(tabs().tabs.size(), 2) << "Ctrl held: a new tab";
    controller->setCommandHeld([] { return false; });
    board->callbacks.openProject("q");
    EXPECT_EQ(tabs().tabs.size(), 2);
    EXPECT_EQ(tabs().active().current(), TabItem::project("q"));
}

// Focusing a node needs a host, so open builds it itself without waiting for a content call. It
// also shows the window and activates the application.
TEST_F(ControllerTest, OpeningABoardAtANodeFocusesIt)
{
    make();
    seed(note("b", NoteKind::board));
    controller->open(TabItem::board("b"), false, QStringLiteral("node-1"));
    ASSERT_NE(hosts->lastBoard, nullptr);
    EXPECT_EQ(hosts->lastBoard->focused, QStringList{"node-1"});
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(app->calls.contains("activate"));
}

// Both states are sets of tab ids that the callbacks add to and take from. The sections pane
// counts as authorship being closed.
TEST_F(ControllerTest, EditorCallbacksTrackTheTabsTitleAndPane)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a")}});
    controller->content(tabId(0));
    test::FakeStickyHost *sticky = hosts->lastSticky;
    sticky->titleOffscreen(true);
    EXPECT_TRUE(model().titleOffscreen().contains(tabId(0)));
    sticky->titleOffscreen(false);
    EXPECT_FALSE(model().titleOffscreen().contains(tabId(0)));
    sticky->pane(BridgeOut::PaneSide::authorship);
    EXPECT_TRUE(model().authorshipOpen().contains(tabId(0)));
    sticky->pane(BridgeOut::PaneSide::sections);
    EXPECT_FALSE(model().authorshipOpen().contains(tabId(0)));
}

// --- Navigation ---------------------------------------------------------------------

TEST_F(ControllerTest, GoHome)
{
    // storedBoard is the board id saved in the defaults; it matters when the application names no
    // team board.
    struct Case {
        const char *name;
        std::optional<QString> teamBoard;
        std::optional<QString> storedBoard;
        bool homeShownInSecondTab;
        // What the active tab shows afterwards, and whether the window showed.
        std::optional<TabItem> active;
        bool showsWindow;
    };
    // The team board comes first, then the stored one, and a stored board has to be in the store:
    // "gone" is never seeded, so that row changes nothing and does not even show the window.
    const Case cases[] = {
        {"the team board's tab becomes active", "team", std::nullopt, true, TabItem::board("team"), true},
        {"the active tab goes to the team board", "team", std::nullopt, false, TabItem::board("team"), true},
        {"the stored board when there is no team board", std::nullopt, "home", false, TabItem::board("home"), true},
        {"a stored board that is not live does nothing", std::nullopt, "gone", false, TabItem::sticky("a"), false},
        {"no board at all does nothing", std::nullopt, std::nullopt, false, TabItem::sticky("a"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Controller, window record and log are renewed for each row; a window left visible by the
        // row before would hide a missing show.
        controller.reset();
        *window = WindowRecord{};
        log().clear();
        make();
        seed(note("a"));
        seed(note("team", NoteKind::board));
        seed(note("home", NoteKind::board));
        app->teamBoard = c.teamBoard;
        if (c.storedBoard) {
            defaults.setString(MainWindowController::kMainBoardKey, *c.storedBoard);
        } else {
            defaults.remove(MainWindowController::kMainBoardKey);
        }
        showTabs({{TabItem::sticky("a")}, {c.homeShownInSecondTab ? TabItem::board("team") : TabItem::sticky("a")}});
        controller->content(tabId(0));

        controller->goHome();
        EXPECT_EQ(tabs().active().current(), c.active);
        EXPECT_EQ(window->visible, c.showsWindow);
        // An editor is torn down just when the active tab itself navigates. In the first row the
        // board's own tab is activated and the editor for a stays; in the last two nothing
        // happens; in the two between, a has to go.
        EXPECT_EQ(log().filter("tear down").isEmpty(), c.homeShownInSecondTab || !c.showsWindow);
    }
}

// The sticky's tab closes whether or not the application supplies a window. If it supplies none,
// the note is opened through openNote, so it does not disappear from view along with its tab.
TEST_F(ControllerTest, TearOff)
{
    struct Case {
        const char *name;
        TabItem item;
        bool windowGiven;
        // Calls in the order the application received them; the drop point is passed on unchanged.
        QStringList appCalls;
        bool tabStays;
    };
    const Case cases[] = {
        {"a sticky gets its floating window", TabItem::sticky("a"), true, {"tearOff:a@100,850", "activate"}, false},
        {"without a window it opens the ordinary way", TabItem::sticky("a"), false,
         {"tearOff:a@100,850", "openNote:a"}, false},
        {"a board stays", TabItem::board("b"), true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        log().clear();
        app->calls.clear();
        make();
        seed(note("a"));
        seed(note("b", NoteKind::board));
        app->tearOffGivesWindow = c.windowGiven;
        // The second tab keeps the list from emptying, so after a tear-off the first tab is a
        // different, existing one.
        showTabs({{c.item}, {TabItem::sticky("a")}});
        controller->content(tabId(0));
        // Kept from before the call, because index 0 names another tab once this one has closed.
        const QUuid torn = tabId(0);

        controller->tearOff(torn, Point{100, 850});
        EXPECT_EQ(app->calls, c.appCalls);
        EXPECT_EQ(tabs().tabs.first().id == torn, c.tabStays);
        if (!c.tabStays) {
            EXPECT_EQ(log(), (QStringList{"build sticky:a", "tear down sticky:a"}))
                << "the tab's editor goes before the window opens";
        }
    }
}

// Once the test lets go of the application, the controller must manage without it. The notes were
// seeded, yet titles fall back to their placeholders and the tint to the panel, and tearing off or
// going home leaves all three tabs alone.
TEST_F(ControllerTest, NothingHappensOnceTheApplicationIsGone)
{
    make();
    seed(note("a"));
    seed(note("b", NoteKind::board));
    showTabs({{TabItem::sticky("a")}, {TabItem::board("b")}, {TabItem::project("p")}});
    app.reset();
    EXPECT_EQ(controller->content(tabId(0)), nullptr);
    EXPECT_EQ(controller->title(TabItem::sticky("a")), QStringLiteral("Sticky vazio"));
    EXPECT_EQ(controller->title(TabItem::board("b")), QStringLiteral("Board sem título"));
    EXPECT_EQ(controller->title(TabItem::project("p")), QStringLiteral("Projeto"));
    EXPECT_EQ(controller->tint(TabItem::sticky("a")), ContentTint::panel());
    controller->tearOff(tabId(0), Point{});
    controller->goHome();
    EXPECT_EQ(tabs().tabs.size(), 3);
    EXPECT_TRUE(log().isEmpty());
}

// The empty tab goes in at index 1, between the two existing ones, and becomes active; the palette
// opens so that the person can choose what it shows.
TEST_F(ControllerTest, NewTabOpensThePaletteAfterTheActiveTab)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a")}, {TabItem::sticky("a")}});
    controller->newTab();
    EXPECT_EQ(tabs().tabs.size(), 3);
    EXPECT_EQ(tabs().activeIndex(), 1);
    EXPECT_FALSE(tabs().active().current());
    EXPECT_EQ(app->calls, QStringList{"palette"});
}

// Marks the note as viewed twice over, in the store with the fake clock's time and once at the
// service. Unlike open, insert leaves a hidden window hidden.
TEST_F(ControllerTest, InsertMarksTheNoteViewedWithoutShowingTheWindow)
{
    make();
    seed(note("a"));
    controller->insert(TabItem::sticky("a"), 0);
    EXPECT_EQ(store.note("a")->viewedAt, clock->wallMillis());
    EXPECT_EQ(service->count("viewed"), 1u);
    EXPECT_EQ(tabs().tabs.first().current(), TabItem::sticky("a"));
    EXPECT_FALSE(window->visible);
}

// The tab is made for any id, but a viewed request goes out just for notes the store holds. The
// second id contains path and query characters, so it also shows that such text does not reach the
// service.
TEST_F(ControllerTest, AnInsertedIdTheStoreLacksOpensATabButIsNeverSentAsViewed)
{
    make();
    seed(note("a"));
    for (const char *id : {"unknown", "../../folders/x?y=1"}) {
        SCOPED_TRACE(id);
        controller->insert(TabItem::sticky(QString::fromLatin1(id)), 0);
        EXPECT_EQ(tabs().tabs.first().current(), TabItem::sticky(QString::fromLatin1(id)));
    }
    controller->insert(TabItem::board("gone"), 0);
    EXPECT_EQ(service->count("viewed"), 0u);
}

// A close request for the window hides it and nothing more. The single build in the log shows that
// the editor is the same one after the window returns.
TEST_F(ControllerTest, ClosingOnlyHidesAndKeepsEveryTabAndHost)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a")}});
    controller->showWindow();
    controller->content(tabId(0));
    controller->closeRequested();
    EXPECT_FALSE(window->visible);
    controller->showWindow();
    EXPECT_TRUE(window->visible);
    controller->content(tabId(0));
    EXPECT_EQ(log(), QStringList{"build sticky:a"});
    EXPECT_EQ(tabs().tabs.size(), 1);
}

// The final release, as opposed to hiding. Stickies log "tear down" and boards log "close", and
// the list is sorted so that the order of release does not matter. Afterwards the controller stays
// callable but gives no content and no window, and the idle tick is cancelled, as it would
// otherwise run on a controller that has been taken down.
TEST_F(ControllerTest, TearDownReleasesEveryHostAndTheWindow)
{
    make();
    seed(note("a"));
    seed(note("b", NoteKind::board));
    showTabs({{TabItem::sticky("a")}, {TabItem::board("b")}});
    controller->content(tabId(0));
    controller->content(tabId(1));
    controller->tearDown();
    QStringList released = log().filter(QRegularExpression("tear down|close"));
    released.sort();
    EXPECT_EQ(released, (QStringList{"close board:b", "tear down sticky:a"}));
    EXPECT_TRUE(window->closed);
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_EQ(controller->content(tabId(0)), nullptr);
    EXPECT_FALSE(clock->nextDue()) << "no unload tick is left";
}

// --- What the views read ------------------------------------------------------------

TEST_F(ControllerTest, TitlesAndTints)
{
    make();
    Note titled = note("a");
    // The title is the first line with its outer spaces removed, so this gives "Compras".
    titled.preview = QStringLiteral("  Compras  \nleite");
    titled.color = QStringLiteral("blue");
    seed(titled);
    Note empty = note("e");
    empty.preview.clear();
    seed(empty);
    seed(note("b", NoteKind::board));
    seedFolder("p", "Plano", QStringLiteral("m"));
    Note mother = note("m", NoteKind::note, QStringLiteral("p"));
    // The same blue as the named colour above, written as lower-case hex. Both must come out as
    // "#A8D8FF".
    mother.color = QStringLiteral("#a8d8ff");
    seed(mother);
    seedFolder("q", "Sem sticky");
    // Names a sticky that the store lacks, so the project keeps its own title but has no paper
    // colour to borrow.
    seedFolder("r", "Sticky ausente", QStringLiteral("missing"));

    struct Case {
        std::optional<TabItem> item;
        QString title;
        ContentTint tint;
    };
    // An empty sticky and an unknown one share a title but not a tint: the first still has its
    // paper colour, the second falls back to the panel. A board's tint does not depend on the
    // store, so an unknown board keeps it.
    const Case cases[] = {
        {std::nullopt, "Nova aba", ContentTint::panel()},
        {TabItem::sticky("a"), "Compras", ContentTint::paper("#A8D8FF")},
        {TabItem::sticky("e"), "Sticky vazio", ContentTint::paper("#FFE680")},
        {TabItem::sticky("unknown"), "Sticky vazio", ContentTint::panel()},
        {TabItem::board("b"), "Nota b", ContentTint::board()},
        {TabItem::board("unknown"), "Board sem título", ContentTint::board()},
        {TabItem::project("p"), "Plano", ContentTint::paper("#A8D8FF")},
        {TabItem::project("q"), "Sem sticky", ContentTint::panel()},
        {TabItem::project("r"), "Sticky ausente", ContentTint::panel()},
        {TabItem::project("unknown"), "Projeto", ContentTint::panel()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item ? c.item->dragString().toStdString() : "none");
        EXPECT_EQ(controller->title(c.item), c.title);
        EXPECT_EQ(controller->tint(c.item), c.tint);
    }
}

// There is no sync and no content call here: the change in the store must reach the window title
// by itself.
TEST_F(ControllerTest, TheWindowTitleFollowsTheActiveTabAndTheStore)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a")}});
    EXPECT_EQ(window->title, QStringLiteral("Nota a"));
    Note renamed = note("a");
    renamed.preview = QStringLiteral("Outro título");
    renamed.contentUpdatedAt = 5000;
    renamed.updatedAt = 5000;
    store.apply(NoteEvent{NoteEvent::Upsert{renamed}});
    EXPECT_EQ(window->title, QStringLiteral("Outro título"));
}

TEST_F(ControllerTest, SearchScopeAndFocusedProject)
{
    make();
    seedFolder("p", "Plano", QStringLiteral("m"));
    // Folder p names m as its sticky, but m is seeded without a folder. In the last row the
    // focused project is therefore p while the search scope is still everything; the note "in",
    // which lies in the folder, gets p for both.
    seed(note("m"));
    seed(note("in", NoteKind::note, QStringLiteral("p")));
    seed(note("loose"));
    seed(note("b", NoteKind::board));

    struct Case {
        std::optional<TabItem> item;
        SearchScope scope;
        std::optional<QString> project;
    };
    const Case cases[] = {
        {std::nullopt, SearchScope::all(), std::nullopt},
        {TabItem::board("b"), SearchScope::board("b"), std::nullopt},
        {TabItem::project("p"), SearchScope::folder("p"), QStringLiteral("p")},
        {TabItem::sticky("in"), SearchScope::folder("p"), QStringLiteral("p")},
        {TabItem::sticky("loose"), SearchScope::all(), std::nullopt},
        {TabItem::sticky("m"), SearchScope::all(), QStringLiteral("p")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item ? c.item->dragString().toStdString() : "none");
        if (c.item) {
            showTabs({{*c.item}});
        } else {
            // One tab with an empty history, not a list without tabs.
            showTabs({{}});
        }
        EXPECT_EQ(controller->searchScope(), c.scope);
        EXPECT_EQ(controller->focusedProject(), c.project);
    }
}

// An id other than the active tab's sticky does nothing and does not even build an editor. For the
// matching id the host is built on the spot, since no content call came before.
TEST_F(ControllerTest, ScrollActiveReachesOnlyTheActiveSticky)
{
    make();
    seed(note("a"));
    showTabs({{TabItem::sticky("a")}});
    controller->scrollActive("other", "blk");
    EXPECT_TRUE(log().isEmpty());
    controller->scrollActive("a", "blk");
    ASSERT_NE(hosts->lastSticky, nullptr);
    EXPECT_EQ(hosts->lastSticky->scrolled, QStringList{"blk"});
}

// --- Keys ----------------------------------------------------------------------------

TEST(MainWindowShortcuts, TheKeyTable)
{
    using Kind = MainWindowController::Shortcut::Kind;
    using Shortcut = MainWindowController::Shortcut;
    // An empty expected value means that the key is left to whoever has the focus.
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Shortcut> expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Modifiers must match exactly, so an extra Alt or Shift makes a different key, but the keypad
    // and group switch flags are ignored. Qt reports Shift+Tab as Backtab, and both forms are
    // accepted. Alt with a digit selects the digit minus one: 1 gives index 0 and 9 gives index 8,
    // while 0 has no tab.
    const Case cases[] = {
        {"Ctrl+Tab", Qt::Key_Tab, ctrl, Shortcut::of(Kind::nextTab)},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, ctrl | shift, Shortcut::of(Kind::previousTab)},
        {"Ctrl+Shift+Tab as Tab", Qt::Key_Tab, ctrl | shift, Shortcut::of(Kind::previousTab)},
        {"Ctrl+Alt+Tab", Qt::Key_Tab, ctrl | alt, std::nullopt},
        {"Ctrl+Shift+T", Qt::Key_T, ctrl | shift, Shortcut::of(Kind::newTab)},
        {"Ctrl+Shift+T from the keypad group", Qt::Key_T, ctrl | shift | Qt::KeypadModifier | Qt::GroupSwitchModifier,
         Shortcut::of(Kind::newTab)},
        {"Ctrl+T", Qt::Key_T, ctrl, std::nullopt},
        {"Ctrl+W", Qt::Key_W, ctrl, Shortcut::of(Kind::closeTab)},
        {"Ctrl+Shift+W", Qt::Key_W, ctrl | shift, std::nullopt},
        {"Ctrl+\\", Qt::Key_Backslash, ctrl, Shortcut::of(Kind::toggleSidebar)},
        {"Ctrl+Alt+\\", Qt::Key_Backslash, ctrl | alt, Shortcut::of(Kind::toggleActivity)},
        {"Alt+Left", Qt::Key_Left, alt, Shortcut::of(Kind::back)},
        {"Alt+Right", Qt::Key_Right, alt, Shortcut::of(Kind::forward)},
        {"Ctrl+Alt+Left", Qt::Key_Left, ctrl | alt, std::nullopt},
        {"Alt+1", Qt::Key_1, alt, Shortcut::selectTab(0)},
        {"Alt+9", Qt::Key_9, alt, Shortcut::selectTab(8)},
        {"Alt+0", Qt::Key_0, alt, std::nullopt},
        {"Ctrl+1 is the editor's", Qt::Key_1, ctrl, std::nullopt},
        {"plain w", Qt::Key_W, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowController::shortcut(c.key, c.modifiers), c.expected);
    }
}

TEST_F(ControllerTest, PerformRunsEachShortcutOnTheTabs)
{
    using Kind = MainWindowController::Shortcut::Kind;
    using Shortcut = MainWindowController::Shortcut;
    make();
    for (const char *id : {"a", "b", "c"}) {
        seed(note(id));
    }
    // The first tab is active and stands on b, its last entry, so it has one step to go back; the
    // second has none.
    showTabs({{TabItem::sticky("a"), TabItem::sticky("b")}, {TabItem::sticky("c")}});

    controller->perform(Shortcut::of(Kind::previousTab));
    EXPECT_EQ(tabs().activeIndex(), 1) << "wraps around";
    controller->perform(Shortcut::of(Kind::nextTab));
    EXPECT_EQ(tabs().activeIndex(), 0);
    // Indices start at 0, so 5 asks for a sixth tab. It is ignored and not clamped to the last
    // one.
    controller->perform(Shortcut::selectTab(5));
    EXPECT_EQ(tabs().activeIndex(), 0) << "no sixth tab";
    controller->perform(Shortcut::selectTab(1));
    EXPECT_EQ(tabs().activeIndex(), 1);
    controller->perform(Shortcut::of(Kind::back));
    EXPECT_EQ(tabs().active().current(), TabItem::sticky("c")) << "at the start of its history it stays";
    controller->perform(Shortcut::selectTab(0));
    controller->perform(Shortcut::of(Kind::back));
    EXPECT_EQ(tabs().active().current(), TabItem::sticky("a"));
    controller->perform(Shortcut::of(Kind::forward));
    EXPECT_EQ(tabs().active().current(), TabItem::sticky("b"));

    // Read first, so the test holds whatever the two panels start as.
    const bool sidebar = model().sidebarVisible();
    const bool activity = model().activityVisible();
    controller->perform(Shortcut::of(Kind::toggleSidebar));
    controller->perform(Shortcut::of(Kind::toggleActivity));
    EXPECT_EQ(model().sidebarVisible(), !sidebar);
    EXPECT_EQ(model().activityVisible(), !activity);
    // The sidebar's state is written to the defaults as part of the toggle.
    EXPECT_EQ(defaults.boolValue(MainWindowModel::kSidebarVisibleKey), !sidebar);

    // The first close leaves the tab showing c, and the second closes that one, which MainTabs
    // replaces with an empty tab.
    controller->perform(Shortcut::of(Kind::closeTab));
    controller->perform(Shortcut::of(Kind::closeTab));
    ASSERT_EQ(tabs().tabs.size(), 1) << "the last tab leaves one empty tab";
    EXPECT_FALSE(tabs().active().current());
    EXPECT_EQ(window->title, QStringLiteral("Nova aba"));
    // The shortcut closes tabs and leaves the window open, even when the last tab goes.
    EXPECT_FALSE(window->closed);
}

} // namespace
} // namespace vx
