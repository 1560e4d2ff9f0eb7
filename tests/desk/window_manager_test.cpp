/*
 * Runs a real NotesStore and WindowManager on a manual clock and a fake desktop, with FakeSticky
 * windows that write each command they get to a shared log as "id:command". A test changes the
 * store or calls the manager, then lets the reconciliation run and compares the log, the open ids
 * and the waiting ids. observe() does a first pass at once; later store changes wait for settle()
 * or an explicit sync(). Further groups cover the pure placement arithmetic, the search for a drop
 * target under a dragged sticky, and selections that move together.
 */
#include "desk/sticky_placement.h"
#include "desk/window_manager.h"
#include "support/fake_sticky.h"
#include "service/note_event.h"
#include "support/fake_activity_search_api.h"
#include "support/fake_desk_platform.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

namespace vx {
namespace {

using test::FakeSticky;

// y grows upwards from the bottom left corner, so a window one step further down has a smaller y.
constexpr Rect kScreen{0, 0, 1440, 900};

// Without a layout the sticky counts as never placed and opens like one whose layout is open.
// Tests set contentAt or viewedAt to decide which sticky is the most recent and so opens first.
Note sticky(const QString &id, std::optional<Layout> layout = std::nullopt, qint64 contentAt = 0,
            std::optional<qint64> viewedAt = std::nullopt)
{
    Note note;
    note.id = id;
    note.color = QStringLiteral("yellow");
    note.role = QStringLiteral("owner");
    note.layout = std::move(layout);
    note.contentUpdatedAt = contentAt;
    note.viewedAt = viewedAt;
    return note;
}

// The size is fixed at 300 × 200, which the expected frames and centres below build on.
Layout placed(const QString &id, double x, double y, bool open = true)
{
    Layout layout;
    layout.noteId = id;
    layout.x = x;
    layout.y = y;
    layout.w = 300;
    layout.h = 200;
    layout.open = open;
    return layout;
}

// A store, a clock and a window manager over recording windows.
struct Desk {
    Desk()
    {
        WindowManager::Services services;
        services.makeWindow = [this](const Note &note, const Rect &paper, NoteWindowDesk &) {
            auto window = std::make_unique<FakeSticky>(note.id, paper, log);
            // The manager owns the window; this pointer only lets a test reach it. A later window
            // for the same id replaces the entry, but nothing removes it when a window goes, so it
            // must not be used after the manager has let that window go.
            made[note.id] = window.get();
            log->append(note.id + QStringLiteral(":made"));
            return window;
        };
        platform.frames = {kScreen};
        platform.mainFrame = kScreen;
        platform.height = kScreen.height;
        // Down from the start, because followers in a group drag move only while the button is
        // held. A test lets go by setting it to false.
        platform.buttonDown = true;
        platform.log = log;
        // Reads the member at each call, so a test can list boards after the manager has been
        // made.
        services.boardWindows = [this] { return boardWindows; };
        // Only records the question. The test replies itself through dropTargets().answer() with
        // the same board and request id.
        services.askBoard = [this](const QString &board, const QString &request, Point at) {
            boardCalls << QStringLiteral("ask %1 %2 %3,%4").arg(board, request).arg(at.x).arg(at.y);
        };
        services.boardHint = [this](const QString &board, const std::optional<QString> &folder) {
            // "-" stands for no folder, which is how a board's hint is taken away.
            boardCalls << QStringLiteral("hint %1 %2").arg(board, folder.value_or(QStringLiteral("-")));
        };
        windows = std::make_unique<WindowManager>(store, *clock, platform, std::move(services));
    }

    // An upsert: adding a note with an id already in the store replaces it, which tests use to
    // change a sticky's fields.
    void add(const Note &note) { store.apply(NoteEvent{NoteEvent::Upsert{note}}); }
    void remove(const QString &id) { store.apply(NoteEvent{NoteEvent::Removed{id}}); }
    void setLayout(const QString &id, const Layout &layout) { store.updateLayoutNow(id, layout); }
    // The reconciliation after a change runs in a later turn.
    void settle() { clock->runDue(); }
    // Matches a whole entry: "a:show" is not found in "a:show+spawn", so a plain show also proves
    // that no hint came with it.
    bool logged(const QString &entry) const { return log->contains(entry); }

    // Shared with the store, while the manager gets a plain reference to the same clock.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    NotesStore store{NotesStore::Services{}, clock, std::nullopt};
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::map<QString, FakeSticky *> made;
    test::FakeDeskPlatform platform;
    Point &mouse = platform.mouse;
    bool &buttonDown = platform.buttonDown;
    WindowManager::KeyWindow &keyWindow = platform.key;
    QList<DropTargets::OwnWindow> &otherWindows = platform.others;
    // The boards the main window shows, and what was asked of their pages.
    QList<DropTargets::OwnWindow> boardWindows;
    QStringList boardCalls;
    std::optional<QList<ScreenWindow>> &screen = platform.screen;
    // Declared last and so destroyed first, while the store, clock and platform it refers to still
    // exist.
    std::unique_ptr<WindowManager> windows;
};

class WindowManagerTest : public ::testing::Test, public Desk {};

// Wanted or not, with a window or without, pill or not, being deleted or
// gone: what each sticky's window does on the next reconciliation.
TEST_F(WindowManagerTest, ReconciliationFollowsTheStore)
{
    // windowFirst says whether the sticky has a window before the change, and pill marks that
    // window as one. An empty expected entry means that the window must be left as it is.
    struct Case {
        const char *name;
        bool windowFirst;
        bool pill;
        std::function<void(Desk &)> change;
        QString expected;
        bool openAfter;
    };
    const std::vector<Case> cases{
        {"never placed opens", false, false,
         [](auto &t) {
             // The note was set up with a closed layout, so it is swapped for one without any.
             // Both steps fall in the same turn, and the reconciliation sees just the new note.
             t.remove("a");
             t.add(sticky("a"));
         },
         "a:show", true},
        {"open layout opens", false, false, [](auto &t) { t.setLayout("a", placed("a", 100, 100)); }, "a:show",
         true},
        {"closed layout without window stays shut", false, false,
         [](auto &t) { t.setLayout("a", placed("a", 100, 100, false)); }, "", false},
        {"wanted with window is applied", true, false,
         [](auto &t) { t.setLayout("a", placed("a", 120, 100)); }, "a:apply", true},
        {"closed with window fades", true, false, [](auto &t) { t.setLayout("a", placed("a", 100, 100, false)); },
         "a:fade", false},
        {"deleting with window crumples", true, false, [](auto &t) { t.store.deleteNote("a"); }, "a:crumple", false},
        {"pill is left alone while deleting", true, true, [](auto &t) { t.store.deleteNote("a"); }, "", true},
        {"gone with window crumples", true, false, [](auto &t) { t.remove("a"); }, "a:crumple", false},
        {"gone pill vanishes", true, true, [](auto &t) { t.remove("a"); }, "a:vanish", false},
        {"a delete made here shrinks the window into its pill", true, false,
         [](auto &t) {
             // The hint and the delete meet in one reconciliation, which then asks for the pill
             // where a delete alone would crumple the window. The pill still counts as the
             // sticky's window.
             t.windows->addHint(WindowManagerPort::Hint::pill, "a");
             t.store.deleteNote("a");
         },
         "a:pill Sticky apagado", true},
        {"a delete made here opens a pill where there is no window", false, false,
         [](auto &t) {
             t.windows->addHint(WindowManagerPort::Hint::pill, "a");
             t.store.deleteNote("a");
         },
         "a:pill Sticky apagado", true},
        {"an undone delete springs the pill back", true, true,
         [](auto &t) {
             // The reconciliation in between lets the manager see the delete. Without it the
             // delete and its undoing would fall in one turn, and there would be nothing to spring
             // back from.
             t.store.deleteNote("a");
             t.settle();
             t.store.restoreNow("a");
         },
         "a:back", true},
        {"a pill hint without a delete is forgotten", true, false,
         [](auto &t) {
             // The first reconciliation finds "a" not being deleted and uses the hint up, so the
             // delete after it crumples the window in the ordinary way.
             t.windows->addHint(WindowManagerPort::Hint::pill, "a");
             t.setLayout("a", placed("a", 120, 100));
             t.settle();
             t.store.deleteNote("a");
         },
         "a:crumple", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new desk for each case, since windows, hints and log entries would otherwise carry
        // over.
        Desk t;
        t.windows->observe();
        Note note = sticky("a");
        if (!c.windowFirst) {
            // A closed layout is what keeps the note without a window; with none at all it would
            // open.
            note.layout = placed("a", 100, 100, false);
        }
        t.add(note);
        t.settle();
        ASSERT_EQ(t.windows->hasStickyWindow("a"), c.windowFirst);
        if (c.pill) {
            // Set straight on the fake, so no hint or delete is involved in becoming a pill.
            t.made.at("a")->pill = true;
        }
        t.log->clear();
        c.change(t);
        t.settle();
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(t.logged(c.expected)) << t.log->join(' ').toStdString();
        } else {
            EXPECT_FALSE(t.log->join(' ').contains("a:show") || t.log->join(' ').contains("a:apply") ||
                         t.log->join(' ').contains("a:fade") || t.log->join(' ').contains("a:crumple"))
                << t.log->join(' ').toStdString();
        }
        // A window that is fading or crumpling no longer counts, even though it has not reported
        // its end yet.
        EXPECT_EQ(t.windows->hasStickyWindow("a"), c.openAfter);
    }
}

TEST_F(WindowManagerTest, BoardsNeverGetAStickyWindow)
{
    Note board = sticky("b", placed("b", 10, 10));
    board.kind = NoteKind::board;
    add(board);
    // The board was added before this call, so the first pass already meets it, with an open
    // layout that would give a sticky its window.
    windows->observe();
    EXPECT_FALSE(windows->hasStickyWindow("b"));
}

TEST_F(WindowManagerTest, ABurstOfChangesReconcilesOnceAndNothingAfterStopping)
{
    windows->observe();
    for (int i = 0; i < 5; ++i) {
        // The times run from 1000 to 1004, which makes "n4" the most recent.
        add(sticky(QStringLiteral("n%1").arg(i), placed(QStringLiteral("n%1").arg(i), 100, 100), 0, 1000 + i));
    }
    EXPECT_TRUE(made.empty()) << "reconciled in the middle of the burst";
    settle();
    // One reconciliation: the most recent opens, the others wait behind it.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(made.contains("n4"));

    // Changes after this are not followed, so settle() finds no reconciliation to run for "late".
    windows->stopObserving();
    add(sticky("late", placed("late", 100, 100)));
    settle();
    EXPECT_FALSE(made.contains("late"));
}

TEST_F(WindowManagerTest, TheMostRecentOpensFirstAndTheRestOnceWhenItsEditorIsReady)
{
    add(sticky("a", placed("a", 100, 100), 0, 100));
    add(sticky("b", placed("b", 200, 100), 0, 300));
    add(sticky("c", placed("c", 300, 100), 0, 200));
    windows->observe();
    // Ordered by viewing time: "b" at 300 comes before "c" at 200 and "a" at 100. Only the first
    // opens, and the others wait for its page.
    ASSERT_EQ(windows->openIds(), QStringList{"b"});
    EXPECT_EQ(windows->waiting(), (QSet<QString>{"a", "c"}));

    // The ready page releases the waiting stickies in the same call, so no settle() is needed
    // before the ids are read.
    made.at("b")->becomeReady();
    EXPECT_EQ(windows->openIds(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(logged("b:front")) << "the front sticky stays above the batch";

    // The cap, disarmed by the ready page, opens nothing a second time.
    log->clear();
    // Well past the 600 ms at which the cap would have opened the batch.
    clock->advance(1s);
    EXPECT_FALSE(log->join(' ').contains(":made"));
}

TEST_F(WindowManagerTest, TheCapOpensTheBatchAfterSixTenthsOfASecondExactlyOnce)
{
    add(sticky("a", placed("a", 100, 100), 5));
    add(sticky("b", placed("b", 200, 100), 5));
    windows->observe();
    // Equal recency: the greater id first.
    ASSERT_EQ(windows->openIds(), QStringList{"b"});
    // One millisecond short of the cap; the next advance lands on it exactly.
    clock->advance(599ms);
    EXPECT_FALSE(windows->hasStickyWindow("a"));
    clock->advance(1ms);
    EXPECT_TRUE(windows->hasStickyWindow("a"));

    log->clear();
    // The page gets ready after the cap has already opened the batch, so there is nothing left to
    // open or to bring to the front.
    made.at("b")->becomeReady();
    EXPECT_TRUE(log->isEmpty()) << log->join(' ').toStdString();
}

// A board page about to load waits while the stickies of the batch being
// opened start (their pages share the render process), and is told once
// every one of them has its page ready, or 3 s after the batch began.
TEST_F(WindowManagerTest, BoardPagesWaitForTheBatchsPagesAtMostThreeSeconds)
{
    int told = 0;
    QObject::connect(windows.get(), &WindowManager::boardPagesMayStart, [&told] { ++told; });
    EXPECT_FALSE(windows->boardPagesWait()) << "no batch: nothing to wait for";

    add(sticky("a", placed("a", 100, 100), 0, 100));
    add(sticky("b", placed("b", 200, 100), 0, 300));
    add(sticky("c", placed("c", 300, 100), 0, 200));
    windows->observe();
    EXPECT_TRUE(windows->boardPagesWait()) << "the front's page is not ready";
    // Opens "a" and "c", whose own pages now have to be waited for as well.
    made.at("b")->becomeReady();
    EXPECT_TRUE(windows->boardPagesWait()) << "the rest of the batch is not ready";
    made.at("a")->becomeReady();
    // The cap for the batch is at 3 s, so after 1 s with "c" still loading the boards keep
    // waiting.
    clock->advance(1s);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(windows->boardPagesWait());
    made.at("c")->becomeReady();
    // The end of the wait is found by a repeated look at the pages, not by the ready page itself,
    // so a look's interval has to pass before the signal.
    clock->advance(WindowManager::kBoardPagesLook);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(windows->boardPagesWait());
    // Crosses the 3 s cap of a batch that is already done; a cap left running would signal a
    // second time.
    clock->advance(10s);
    EXPECT_EQ(told, 1) << "told once";

    // A page that never gets ready holds the boards 3 s after its batch began.
    add(sticky("d", placed("d", 400, 100), 0, 400));
    settle();
    ASSERT_TRUE(windows->hasStickyWindow("d"));
    EXPECT_TRUE(windows->boardPagesWait());
    // Just short of the cap. The advance after it is a whole look, because the cap too takes
    // effect when the pages are next looked at.
    clock->advance(WindowManager::kBoardPagesWaitCap - 1ms);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(windows->boardPagesWait());
    clock->advance(WindowManager::kBoardPagesLook);
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(windows->boardPagesWait());
}

TEST_F(WindowManagerTest, AHintedStickyOpensAtOnceAndBecomesTheFront)
{
    add(sticky("old1", placed("old1", 100, 100), 10));
    add(sticky("old2", placed("old2", 200, 100), 20));
    // Given before the note exists. Both hints are kept for the id and join in a single show,
    // "new:show+spawn+focus".
    windows->addHint(WindowManagerPort::Hint::spawn, "new");
    windows->addHint(WindowManagerPort::Hint::focus, "new");
    // It has neither a layout nor a time, so by recency it would come after "old2" at 20. The
    // hints are what put it in front.
    add(sticky("new"));
    windows->observe();
    EXPECT_EQ(windows->openIds(), QStringList{"new"});
    EXPECT_TRUE(logged("new:show+spawn+focus"));
    EXPECT_EQ(windows->waiting(), (QSet<QString>{"old1", "old2"}));

    // A waiting sticky asked for by the user stops waiting.
    windows->addHint(WindowManagerPort::Hint::focus, "old1");
    // Reconciles at once instead of in a later turn. "old1" gets its window although the front's
    // page is not ready yet, and "old2" goes on waiting.
    windows->sync();
    EXPECT_TRUE(windows->hasStickyWindow("old1"));
    EXPECT_EQ(windows->waiting(), QSet<QString>{"old2"});

    // A waiting sticky that is closed leaves the queue.
    setLayout("old2", placed("old2", 200, 100, false));
    windows->sync();
    EXPECT_TRUE(windows->waiting().isEmpty());
}

TEST(StickyPlacementTest, TheCascadeStepsDownRightAndWraps)
{
    struct Case {
        std::optional<Rect> area;
        int open;
        Rect expected;
    };
    // The 260 × 260 paper starts centred: (1440 - 260) / 2 is 590 and (900 - 260) / 2 is 320. A
    // step is 24 right and 24 down, and 320 holds 13 whole steps, so the places run from 0 to 12
    // and 13 is back at the centre. Without an area the result is the same as on this 1440 × 900
    // screen. In the 300 × 300 area the margin is 20, less than a step.
    const std::vector<Case> cases{
        {kScreen, 0, {590, 320, 260, 260}},
        {kScreen, 1, {614, 296, 260, 260}},
        {kScreen, 12, {590 + 12 * 24, 320 - 12 * 24, 260, 260}},
        {kScreen, 13, {590, 320, 260, 260}},
        {std::nullopt, 1, {614, 296, 260, 260}},
        // Too small for one step: every sticky at the centre.
        {Rect{0, 0, 300, 300}, 3, {20, 20, 260, 260}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(placement::cascade(c.area, c.open), c.expected) << c.open;
    }
}

TEST(StickyPlacementTest, SavedPapersKeepTheMinimumAndCascadeOffScreen)
{
    // The fields are optional one by one, so a layout can miss its size or half of its position.
    const auto withLayout = [](std::optional<double> x, std::optional<double> y, std::optional<double> w,
                               std::optional<double> h) {
        Layout layout;
        layout.x = x;
        layout.y = y;
        layout.w = w;
        layout.h = h;
        layout.open = true;
        return sticky("a", layout);
    };
    const QList<Rect> screens{kScreen};
    // A missing size becomes 260 × 260, and one that is too small grows to 180 × 120 with its
    // origin kept. A missing coordinate, a place off the screens or no layout at all gives
    // nothing, which leaves the place to the cascade.
    EXPECT_EQ(placement::savedPaper(withLayout(100, 100, std::nullopt, std::nullopt), screens),
              (Rect{100, 100, 260, 260}));
    EXPECT_EQ(placement::savedPaper(withLayout(100, 100, 100, 50), screens), (Rect{100, 100, 180, 120}));
    EXPECT_EQ(placement::savedPaper(withLayout(100, std::nullopt, 300, 200), screens), std::nullopt);
    EXPECT_EQ(placement::savedPaper(withLayout(5000, 100, 300, 200), screens), std::nullopt);
    EXPECT_EQ(placement::savedPaper(sticky("a"), screens), std::nullopt);
}

TEST_F(WindowManagerTest, AnOffScreenStickyOpensAtTheCascade)
{
    // The right edge would be at -2700, left of the screen. The saved 300 × 200 is given up along
    // with the place: the paper opens at the cascade's own 260 × 260.
    add(sticky("a", placed("a", -3000, 100)));
    windows->observe();
    ASSERT_TRUE(made.contains("a"));
    EXPECT_EQ(made.at("a")->paper, (Rect{590, 320, 260, 260}));
}

TEST(StickyPlacementTest, ACollapsedStickyTornOffShowsItsBarAndStoresItsFullPaper)
{
    Layout layout;
    layout.noteId = "a";
    layout.w = 300;
    layout.h = 400;
    layout.collapsed = true;
    // 500.5 - 150 is 350.5, rounded to 351, and the top edge is 600 + 16 = 616. The bar is 32
    // high, so it starts at 584, while the stored paper keeps its 400 and starts at 216. Both
    // share the top edge, so expanding grows the sticky downwards.
    const placement::TearOff torn = placement::tearOffNew(sticky("a", layout), {500.5, 600});
    // Centred on the pointer (halves away from zero), top edge 16 pt above it.
    EXPECT_EQ(torn.paper, (Rect{351, 584, 300, 32}));
    EXPECT_EQ(torn.layout.x, 351);
    EXPECT_EQ(torn.layout.y, 616 - 400);
    EXPECT_EQ(torn.layout.h, 400);
    EXPECT_TRUE(torn.layout.open);
    EXPECT_TRUE(torn.layout.collapsed);

    // No layout gives the default size: 500 - 130 is 370 and 616 - 260 is 356.
    const placement::TearOff fresh = placement::tearOffNew(sticky("b"), {500, 600});
    EXPECT_EQ(fresh.paper, (Rect{370, 356, 260, 260}));
    EXPECT_EQ(fresh.layout.noteId, "b");
    EXPECT_FALSE(fresh.layout.collapsed);
}

TEST_F(WindowManagerTest, TearingOffMovesAnOpenWindowAndRefusesAPill)
{
    add(sticky("a", placed("a", 100, 100)));
    windows->observe();
    ASSERT_NE(windows->tearOff("a", {400, 500}), nullptr);
    // The 300 × 200 paper centred under the pointer: 400 - 150 is 250 and 400 wide of that does
    // not matter to y, which is 500 + 16 - 200 = 316.
    EXPECT_TRUE(logged("a:cursor 250,316"));

    made.at("a")->pill = true;
    log->clear();
    // A pill belongs to a delete that can still be undone, so it is neither moved nor given a new
    // window, and its null tells the caller that no drag follows.
    EXPECT_EQ(windows->tearOff("a", {400, 500}), nullptr);
    EXPECT_TRUE(log->isEmpty());

    // Without a window: stored at once and opened with the spawn.
    add(sticky("b", placed("b", 100, 100, false)));
    windows->sync();
    // The layout is written and the window shown within the call, so the drag has a window to move
    // without waiting for a reconciliation.
    StickyWindow *torn = windows->tearOff("b", {400, 500});
    ASSERT_NE(torn, nullptr);
    EXPECT_TRUE(logged("b:show+spawn"));
    EXPECT_TRUE(store.note("b")->layout->open);
}

TEST(StickyPlacementTest, AClosedStickyStoresItsExpandedHeightUnderTheSameTopEdge)
{
    // The top edge is 200 + 400 = 600. The bar, at 568 and 32 high, has the same one, so the full
    // paper goes back to y 600 - 400 = 200 with the bar's x and width. Without a bar the expanded
    // paper is stored unchanged.
    const Rect expanded{100, 200, 300, 400};
    EXPECT_EQ(placement::closedPaper(expanded, std::nullopt), expanded);
    EXPECT_EQ(placement::closedPaper(expanded, Rect{150, 568, 320, 32}), (Rect{150, 200, 320, 400}));
}

TEST_F(WindowManagerTest, CloseAllEmptiesTheWindowsAtOnceWhileTheyFade)
{
    add(sticky("a", placed("a", 100, 100), 0, 2));
    add(sticky("b", placed("b", 200, 100), 0, 1));
    // "a" is the more recent and gets the window. "b" still waits, which is why a single window is
    // on its way out below.
    windows->observe();
    windows->setKeyNoteID(QStringLiteral("b"));
    windows->closeAll();
    EXPECT_TRUE(windows->openIds().isEmpty());
    EXPECT_TRUE(windows->waiting().isEmpty());
    EXPECT_EQ(windows->dismissingCount(), 1);
    EXPECT_TRUE(logged("a:fade"));
    // Plays the end of the fade. Until then the manager counts the window as dismissing, although
    // its id has already left openIds.
    made.at("a")->dismissed();
    EXPECT_EQ(windows->dismissingCount(), 0);
    // Lets work queued for a later turn of the event loop run before time moves on.
    QCoreApplication::processEvents();
    // The cap of the emptied queue opens nothing.
    clock->advance(1s);
    EXPECT_FALSE(windows->hasStickyWindow("b"));
}

TEST_F(WindowManagerTest, AllClosedWaitsForEveryWindowOnItsWayOut)
{
    add(sticky("a", placed("a", 100, 100), 0, 2));
    add(sticky("b", placed("b", 200, 100), 0, 1));
    windows->observe();
    // Opens "b" as well, so that two windows are on their way out.
    made.at("a")->becomeReady();
    windows->closeAll();
    // Started while both windows fade, so the task has something to wait for. With nothing fading
    // it finishes straight away, as the last check shows.
    const auto closed = test::start(windows->allClosed());
    made.at("a")->dismissed();
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed->done()) << "b is still fading: its page must outlive the web data";
    made.at("b")->dismissed();
    EXPECT_FALSE(closed->done()) << "released in a later turn";
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed->done());
    EXPECT_TRUE(test::start(windows->allClosed())->done()) << "nothing on its way out";
}

TEST_F(WindowManagerTest, TheKeyNoteNotifiesOncePerChange)
{
    int changes = 0;
    QObject::connect(windows.get(), &WindowManager::keyNoteIDChanged, [&] { ++changes; });
    windows->setKeyNoteID(QStringLiteral("a"));
    // The same id again is no change and must not reach the listeners.
    windows->setKeyNoteID(QStringLiteral("a"));
    EXPECT_EQ(changes, 1);
}

// A block asked for while its sticky is open scrolls that window now; one
// asked for before the window exists waits for it. Neither is left behind to
// scroll the sticky's next window, opened later for something else.
TEST_F(WindowManagerTest, AScrollReachesTheOpenWindowNowAndNeverALaterOne)
{
    add(sticky("a", placed("a", 100, 100)));
    windows->observe();
    settle();
    ASSERT_TRUE(windows->hasStickyWindow("a"));
    windows->scrollNext("a", "b1");
    EXPECT_TRUE(logged("a:scroll b1")) << "the open sticky scrolls at once";

    // No such window exists yet, so the block is remembered under the id until one opens.
    windows->scrollNext("c", "b2");
    add(sticky("c", placed("c", 500, 100)));
    settle();
    ASSERT_TRUE(windows->hasStickyWindow("c"));
    EXPECT_EQ(log->count("c:scroll b2"), 1) << "the window opened for the block scrolls to it";

    for (const QString id : {"a", "c"}) {
        // A copy, because the layout in the store is replaced by the next line while its
        // coordinates are still needed to reopen the sticky in the same place.
        const Layout at = *store.note(id)->layout;
        setLayout(id, placed(id, *at.x, *at.y, false));
        settle();
        // Ends the fade, so that the reopening makes a new window. That new window is the one a
        // leftover block would scroll.
        made.at(id)->dismissed();
        log->clear();
        setLayout(id, placed(id, *at.x, *at.y, true));
        settle();
        ASSERT_TRUE(windows->hasStickyWindow(id)) << id.toStdString();
        EXPECT_FALSE(log->join(' ').contains(id + ":scroll")) << id.toStdString() << " reopens where it was";
    }
}

// The sticky window the person was in stays remembered while the main window
// (or a panel) is key, until that window goes or the person moves on.
TEST_F(WindowManagerTest, TheLastKeyStickyOutlivesItsKeyUntilItsWindowGoes)
{
    add(sticky("a", placed("a", 100, 100)));
    windows->observe();
    settle();
    windows->setKeyNoteID(QStringLiteral("a"));
    // Set before the resignation is reported, because the manager looks at which window is key now
    // to decide whether the sticky keeps its role.
    keyWindow = WindowManager::KeyWindow::home;
    windows->noteResignedKey("a");
    EXPECT_FALSE(windows->keyNoteID().has_value());
    EXPECT_EQ(windows->lastKeyNoteID(), "a");

    windows->forgetLastKeyNote();
    EXPECT_FALSE(windows->lastKeyNoteID().has_value()) << "moving to another tab forgets it";

    // Set up again after the forgetting, so that closing the sticky is what clears the memory this
    // time.
    windows->setKeyNoteID(QStringLiteral("a"));
    windows->noteResignedKey("a");
    setLayout("a", placed("a", 100, 100, false));
    settle();
    EXPECT_FALSE(windows->lastKeyNoteID().has_value()) << "a closed sticky is no longer there to act on";
}

// A pill opened for a sticky without a window comes up quietly, says whose
// delete it was, and goes without a crumple once the delete can no longer be
// undone or the person closes it; it does not come back after.
TEST_F(WindowManagerTest, APillOpensQuietlyAndGoesAtTheEndOfTheUndoWindowOrWhenClosed)
{
    Note theirs = sticky("b", placed("b", 400, 100, false));
    // The role picks the words on the pill: for the owner the sticky was deleted, for an editor
    // the same call means having left it.
    theirs.role = QStringLiteral("editor");
    add(sticky("a", placed("a", 100, 100, false)));
    add(theirs);
    windows->observe();
    settle();
    for (const char *id : {"a", "b"}) {
        windows->addHint(WindowManagerPort::Hint::pill, id);
        store.deleteNote(id);
    }
    settle();
    EXPECT_TRUE(logged("a:show")) << "neither spawned nor focused";
    EXPECT_TRUE(logged("a:pill Sticky apagado"));
    EXPECT_TRUE(logged("b:pill Você saiu do sticky"));

    // closePill is called through the interface that sticky windows are given, as a pill's own
    // close would do.
    NoteWindowDesk &desk = *windows;
    desk.closePill("b");
    EXPECT_TRUE(logged("b:vanish"));
    EXPECT_FALSE(windows->hasStickyWindow("b"));
    EXPECT_TRUE(store.notes().value("b").isDeleting) << "the delete is still undoable";

    // At the end of the undo window the delete becomes final, and "a" leaves by the same vanish
    // that closing gave "b".
    clock->advance(NotesStore::kUndoWindow);
    EXPECT_TRUE(logged("a:vanish"));
    EXPECT_FALSE(windows->hasStickyWindow("a"));
    log->clear();
    // One more pass must not make pills again, neither for the one that was closed nor for the one
    // that ran out.
    windows->sync();
    EXPECT_TRUE(log->isEmpty()) << log->join(' ').toStdString();
}

// Only a pill closes as a pill: a sticky's own window stays.
TEST_F(WindowManagerTest, ClosingAPillLeavesAStickyThatIsNoPill)
{
    add(sticky("a", placed("a", 100, 100)));
    windows->observe();
    settle();
    log->clear();
    NoteWindowDesk &desk = *windows;
    desk.closePill("a");
    // An id without a window is ignored as well.
    desk.closePill("none");
    EXPECT_TRUE(windows->hasStickyWindow("a"));
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(WindowManagerTest, FilingFliesIntoTheTargetsCentreAndComesBackWhereAsked)
{
    add(sticky("a", placed("a", 100, 100)));
    windows->observe();
    // The window's frame around the 300 × 200 paper at 100,100: it reaches 16 to the left and 24
    // below, and is 32 wider and 34 higher.
    const Rect before{84, 76, 332, 234};
    // Flies to the centre of the target: 1000 + 200 / 2 is 1100 and 600 + 100 / 2 is 650.
    windows->fileAway("a", {1000, 600, 200, 100}, before);
    windows->comeBack("a", {50, 60, 332, 234});
    // A sticky without a window is skipped, since it may be gone by the time it is filed or
    // brought back.
    windows->fileAway("gone", {1000, 600, 200, 100}, before);
    windows->comeBack("gone", before);
    EXPECT_EQ(log->filter(QStringLiteral("a:file")), QStringList{"a:file 1100,650 from 84,76"});
    EXPECT_TRUE(logged("a:back to 50,60"));
    EXPECT_TRUE(log->filter(QStringLiteral("gone")).isEmpty());
}

TEST_F(WindowManagerTest, EditorsHearOfBlocksAndRetries)
{
    add(sticky("a", placed("a", 100, 100)));
    windows->observe();
    windows->retryEditors();
    EXPECT_TRUE(logged("a:wake"));
    // The message goes to the page of the named note; the last call shows that a note without a
    // window is passed over.
    windows->removeBlocks({"b1"}, "a");
    ASSERT_EQ(made.at("a")->posts.size(), 1);
    EXPECT_TRUE(made.at("a")->posts.first().contains("removeBlocks"));
    windows->removeBlocks({"b1"}, "nobody");
}

// A sticky "a" dragged over the project sticky "m" (paper 600,100 300×200)
// of the project "Obra", and over "b", an ordinary sticky in front of it.
class DropOntoProjectTest : public WindowManagerTest {
protected:
    void SetUp() override
    {
        // The folder names "m" as its own sticky, and that link is what makes the window of "m" a
        // drop target for the project.
        Folder folder;
        folder.id = QStringLiteral("p1");
        folder.name = QStringLiteral("Obra");
        folder.motherNoteId = QStringLiteral("m");
        store.applyFolder(folder);
        windows->observe();
        add(sticky("a", placed("a", 100, 100)));
        add(sticky("m", placed("m", 600, 100)));
        add(sticky("b", placed("b", 800, 250)));
        settle();
        // The rest of a batch opens once the front sticky's page is ready.
        for (const auto &[id, window] : std::map(made)) {
            window->becomeReady();
        }
        settle();
        // A failed assertion here keeps the test body from running, so the lookups by id that
        // follow can count on all three windows.
        ASSERT_EQ(made.size(), 3u);
        made["b"]->key = true; // frontmost without the desktop's list
        log->clear();
    }

    // A tracker whose window stays put: only the look-up matters here.
    std::unique_ptr<NoteDragTracker> trackerFor(const QString &id)
    {
        auto tracker = std::make_unique<NoteDragTracker>(nullptr, Point{}, Rect{}, QList<Rect>{}, DragFeedback{});
        // The tracker has no window to move, so applying a frame is made to do nothing.
        // prepareFiling then gives it the look-up for drop targets.
        tracker->apply = [](const Rect &) {};
        windows->prepareFiling(*tracker, id);
        return tracker;
    }

    void dragTo(NoteDragTracker &tracker, Point at)
    {
        // The platform's pointer and the position passed in have to agree, since either may be
        // asked.
        mouse = at;
        tracker.move(at, false, true);
    }
};

TEST_F(DropOntoProjectTest, HoveringAProjectStickyHighlightsItAndShowsTheHint)
{
    auto tracker = trackerFor("a");
    // Inside the paper of "m", which spans 600 to 900 by 100 to 300, and below "b", which starts
    // at y 250. The hint stands 14 to the right of the pointer and 50 below it, hence 714,150.
    dragTo(*tracker, {700, 200});
    EXPECT_EQ(tracker->hovered(),
              (DropTarget{"p1", "Obra", {600, 100, 300, 200}, DropTarget::Source::projectWindow, "m"}));
    // The hint's panel is made at its first show; moving comes after.
    EXPECT_EQ(*log, (QStringList{"m:targeted", "hint Obra", "hint at 714,150", "hint shown", "a:preview"}));

    log->clear();
    dragTo(*tracker, {850, 300}); // over "b", in front of the project
    EXPECT_EQ(tracker->hovered(), std::nullopt);
    EXPECT_EQ(*log, (QStringList{"hint at 864,250", "m:untargeted", "hint hidden", "a:no preview"}));

    dragTo(*tracker, {700, 200});
    log->clear();
    // Clears the highlight and the hint without another move, as when the button goes up over the
    // project.
    windows->dropEnded();
    EXPECT_EQ(*log, (QStringList{"m:untargeted", "hint hidden"}));
}

TEST_F(DropOntoProjectTest, ABoardInTheMainWindowIsAskedAndItsProjectLit)
{
    // The main window (number 77) at 50,450 800×420, its board's page at
    // 100,480 600×300 in front of the rest of it.
    const Rect board{100, 480, 600, 300};
    // Both entries carry number 77, which ties the board's page to the window that holds it.
    boardWindows = {{77, DropLayer::board(board, QStringLiteral("board-1")), true}};
    otherWindows = {{77, DropLayer::other({50, 450, 800, 420}), true}};
    auto tracker = trackerFor("a");

    dragTo(*tracker, {300, 600});
    // The board has been asked but has not answered, so there is no target yet. The next move
    // after the answer finds it.
    EXPECT_EQ(tracker->hovered(), std::nullopt);
    ASSERT_EQ(boardCalls, QStringList{QStringLiteral("ask board-1 drop-1 300,600")});
    windows->dropTargets().answer(QStringLiteral("board-1"), QStringLiteral("drop-1"), QStringLiteral("p2"),
                                  QStringLiteral("Casa"));
    dragTo(*tracker, {301, 601});
    // The target's frame is the whole page of the board, not the pointer's surroundings.
    EXPECT_EQ(tracker->hovered(), (DropTarget{"p2", "Casa", board, DropTarget::Source::board, "board-1"}));
    EXPECT_TRUE(boardCalls.contains(QStringLiteral("hint board-1 p2")));
    EXPECT_TRUE(logged(QStringLiteral("hint Casa")));

    // The rest of the main window takes nothing and hides what lies behind.
    boardCalls.clear();
    // Right of the page, which ends at 700, but still within the window, which ends at 850. The
    // board's hint is taken back and no new question is asked.
    dragTo(*tracker, {780, 500});
    EXPECT_EQ(tracker->hovered(), std::nullopt);
    EXPECT_EQ(boardCalls, QStringList{QStringLiteral("hint board-1 -")});
}

TEST_F(DropOntoProjectTest, NothingIsOfferedForTheStickysOwnProjectOrToAProjectSticky)
{
    Note filed = sticky("a", placed("a", 100, 100));
    // "a" is already filed in the project that "m" stands for, so its look-up runs but offers
    // nothing at a point that was a target before.
    filed.folderId = QStringLiteral("p1");
    add(filed);
    auto member = trackerFor("a");
    dragTo(*member, {700, 200});
    EXPECT_EQ(member->hovered(), std::nullopt);

    auto project = trackerFor("m");
    // A project's own sticky gets no look-up at all: both functions stay empty.
    EXPECT_FALSE(project->dropTarget);
    EXPECT_FALSE(project->finalTarget);
}

TEST_F(DropOntoProjectTest, PillsAndFiledAwayStickiesAreNoDropArea)
{
    made["m"]->filedAway = true;
    made["b"]->pill = true;
    const QList<DropLayer> layers = windows->dropLayers();
    // What remains is the paper of "a", as a plain layer that hides what lies behind it and takes
    // no drop.
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers.first(), DropLayer::other({100, 100, 300, 200}, "a"));
}

// Three stickies side by side, "a" and "b" selected; "c" stands apart.
class GroupTest : public WindowManagerTest {
protected:
    void SetUp() override
    {
        windows->observe();
        add(sticky("a", placed("a", 100, 100)));
        add(sticky("b", placed("b", 500, 100)));
        add(sticky("c", placed("c", 900, 100)));
        settle();
        for (const auto &[id, window] : std::map(made)) {
            window->becomeReady();
        }
        settle();
        ASSERT_EQ(made.size(), 3u);
        log->clear();
    }

    void select(QSet<QString> ids) { windows->setSelection(StickySelection{std::move(ids)}); }
    // The user drags "id" so that its window's origin lands at `to`.
    void dragTo(const QString &id, Point to)
    {
        FakeSticky *window = made.at(id);
        // A window's origin lies 16 left of its paper and 24 below it, so the paper is put that
        // much further in. stickyMoved then reports the move as the window itself would.
        window->paper = {to.x + 16, to.y + 24, window->paper.width, window->paper.height};
        windows->stickyMoved(id);
    }
    Point origin(const QString &id) const { return made.at(id)->frame().origin(); }
};

TEST_F(GroupTest, EveryWindowShowsWhetherItIsSelectedWrittenOnlyWhereItChanged)
{
    select({"a", "b"});
    EXPECT_EQ(*log, (QStringList{"a:selected", "b:selected"}));
    log->clear();
    select({"a", "b"});
    EXPECT_TRUE(log->isEmpty());
    select({"b", "c"});
    // "b" is in both selections and gets no entry.
    EXPECT_EQ(*log, (QStringList{"a:unselected", "c:selected"}));

    // A dismissed sticky leaves the selection.
    log->clear();
    // The id has to go too, or a group drag would later count a sticky that has no window.
    remove("c");
    settle();
    EXPECT_EQ(windows->selection(), (StickySelection{{"b"}}));
}

TEST_F(GroupTest, TheFollowersKeepTheirOffsetWhileTheButtonIsDown)
{
    select({"a", "b"});
    made.at("c")->pill = true; // a pill in the selection stays where it is
    select({"a", "b", "c"});
    // Makes "a" the lead and fixes where the others stand relative to it, so it has to come before
    // the first move.
    windows->pointerDown("a");
    ASSERT_TRUE(windows->hasGroupDrag());
    const Point c = origin("c");
    // The lead moves by 66 and -36, which takes "b" from 484,76 to 550,40.
    dragTo("a", {150, 40}); // from (84, 76)
    EXPECT_EQ(origin("b"), (Point{550, 40}));
    EXPECT_EQ(origin("c"), c);

    // A move after the release (a spring settling) moves nobody.
    buttonDown = false;
    dragTo("a", {300, 40});
    EXPECT_EQ(origin("b"), (Point{550, 40}));

    // Only the lead's moves lead.
    buttonDown = true;
    dragTo("b", {700, 300});
    EXPECT_EQ(origin("a"), (Point{300, 40}));
}

TEST_F(GroupTest, NoGroupDragOutsideASelectionOfSeveral)
{
    // A group needs at least two selected stickies and a lead that is one of them.
    const struct {
        const char *name;
        QSet<QString> selection;
        QString lead;
        bool group;
    } cases[] = {
        {"a selection of one", {"a"}, "a", false},
        {"a sticky outside the selection", {"a", "b"}, "c", false},
        {"a member of two", {"a", "b"}, "b", true},
    };
    for (const auto &c : cases) {
        select(c.selection);
        windows->pointerDown(c.lead);
        EXPECT_EQ(windows->hasGroupDrag(), c.group) << c.name;
        // Ends the drag, so that the next case cannot pass or fail on this one's group.
        windows->clearGroupDrag();
    }
}

TEST_F(GroupTest, AGroupSnapsToNothingOfItsOwnAndIsNeverFiled)
{
    select({"a", "b"});
    // The frames to snap to leave out the sticky itself and those moving with it. For "c", outside
    // the selection, both others count.
    EXPECT_EQ(windows->paperFrames("a"), QList<Rect>{made.at("c")->paper});
    EXPECT_EQ(windows->paperFrames("c").size(), 2);

    NoteDragTracker member(nullptr, Point{}, Rect{}, QList<Rect>{}, DragFeedback{});
    windows->prepareFiling(member, "a");
    // Filing is offered for one sticky at a time, so a member of a group gets no look-up and "c"
    // does.
    EXPECT_FALSE(member.dropTarget);
    NoteDragTracker alone(nullptr, Point{}, Rect{}, QList<Rect>{}, DragFeedback{});
    windows->prepareFiling(alone, "c");
    EXPECT_TRUE(alone.dropTarget);

    // A selection of one behaves as none.
    select({"a"});
    EXPECT_EQ(windows->paperFrames("a").size(), 2);
}

TEST_F(GroupTest, TheKeyStickyStaysWhileAnotherPanelOfOursIsKey)
{
    using Key = WindowManager::KeyWindow;
    // The key sticky is kept while another panel of the application has the keyboard, and given up
    // when the main window or nothing has it.
    const struct {
        Key key;
        bool kept;
    } cases[] = {{Key::other, true}, {Key::home, false}, {Key::none, false}};
    for (const auto &c : cases) {
        windows->setKeyNoteID(QStringLiteral("a"));
        keyWindow = c.key;
        // A late notice from a window that is not the key sticky must not clear the one that is.
        windows->noteResignedKey("b");
        EXPECT_EQ(windows->keyNoteID(), "a") << "another sticky resigning changes nothing";
        windows->noteResignedKey("a");
        EXPECT_EQ(windows->keyNoteID().has_value(), c.kept) << int(c.key);
    }
}

TEST_F(GroupTest, ABlockDragReachesEveryOtherReadyPageButNeverTheSender)
{
    // Set by hand because SetUp made just the first window's page ready. A page that is not ready
    // gets no message.
    made.at("a")->ready = true;
    made.at("b")->ready = true;
    made.at("c")->ready = false;
    windows->broadcastDrag(JSONValue::read(QJsonValue(QStringLiteral("blocks"))), "a");
    EXPECT_TRUE(made.at("a")->posts.isEmpty());
    ASSERT_EQ(made.at("b")->posts.size(), 1);
    EXPECT_TRUE(made.at("b")->posts.first().contains(R"("type":"dropPayload")"));
    EXPECT_TRUE(made.at("c")->posts.isEmpty());
    // The end of the drag: the payload is an explicit null.
    windows->broadcastDrag(std::nullopt, "a");
    EXPECT_TRUE(made.at("b")->posts.last().contains(R"("payload":null)"));
}

// The drop layers over the project sticky "m" of DropOntoProjectTest, in
// the desktop's stacking order: a window of ours (the main window) or of
// another program in front hides it where it covers it; the dragged sticky
// itself never does.
TEST_F(DropOntoProjectTest, WhatCoversAProjectStickyHidesItButNeverTheDraggedSticky)
{
    const qint64 ours = QCoreApplication::applicationPid();
    // The numbers link these windows to the desktop's list below, which gives the stacking order
    // from front to back.
    made["a"]->number = 1;
    made["m"]->number = 2;
    made["b"]->number = 3;
    made["a"]->paper = {650, 150, 300, 200}; // the dragged sticky, over "m"
    otherWindows = {DropTargets::OwnWindow{99, DropLayer::other({650, 150, 200, 200}), true}};
    // Screen bounds from the top left: y 550..750 is 150..350 upwards.
    const ScreenWindow mainWindow{99, ours, QRectF(650, 550, 200, 200)};
    const ScreenWindow foreign{7, ours + 1, QRectF(650, 550, 200, 200)};
    // Their bounds are left empty: for our own windows the list supplies the order, and the frames
    // come from the windows themselves.
    const ScreenWindow a{1, ours, {}}, m{2, ours, {}}, b{3, ours, {}};
    const struct {
        const char *name;
        QList<ScreenWindow> stack;
        Point at;
        std::optional<QString> project;
    } cases[] = {
        {"the dragged sticky in front", {a, m, b, mainWindow}, {700, 200}, "p1"},
        {"the main window in front", {mainWindow, a, m, b}, {700, 200}, std::nullopt},
        {"beside the main window", {mainWindow, a, m, b}, {880, 120}, "p1"},
        {"another program's window in front", {foreign, a, m, b}, {700, 200}, std::nullopt},
        {"another program's window behind", {a, m, b, foreign}, {700, 200}, "p1"},
    };
    for (const auto &c : cases) {
        screen = c.stack;
        // A new tracker for each case, since a tracker remembers what it hovers over.
        auto tracker = trackerFor("a");
        dragTo(*tracker, c.at);
        const auto hovered = tracker->hovered();
        EXPECT_EQ(hovered ? std::optional<QString>(hovered->projectId) : std::nullopt, c.project) << c.name;
        // Takes the highlight and the hint off before the next order of windows is tried.
        windows->dropEnded();
    }
}

// What a sticky window asks of the desk is the desk's own: the guides are
// drawn on the desktop's screens, the selection and the key sticky are the
// window manager's, and a remote layout waits while any button is down.
TEST_F(WindowManagerTest, AStickyWindowStandsOnTheDeskItself)
{
    NoteWindowDesk &desk = *windows;
    // The fake desktop starts without guide screens here, so one is supplied for the guide at y
    // 300 to be drawn on.
    platform.guides = {GuideScreen{QStringLiteral("left"), kScreen, 1}};
    desk.showGuides({Guide::horizontal(300)});
    EXPECT_TRUE(logged("guides on left: 1")) << log->join(' ').toStdString();

    desk.toggleSelected("a");
    EXPECT_TRUE(desk.isSelected("a"));
    EXPECT_TRUE(windows->selection().contains("a"));
    // The result says whether anything was selected, so a caller can tell a cleared selection from
    // one that was empty already.
    EXPECT_TRUE(desk.clearSelection());
    EXPECT_FALSE(desk.clearSelection()) << "nothing left to clear";

    desk.becameKey("a");
    EXPECT_EQ(windows->keyNoteID(), std::optional<QString>("a"));
    keyWindow = WindowManager::KeyWindow::other;
    desk.resignedKey("a");
    EXPECT_EQ(windows->keyNoteID(), std::optional<QString>("a")) << "a panel of ours keeps the key sticky";
    keyWindow = WindowManager::KeyWindow::home;
    desk.resignedKey("a");
    EXPECT_EQ(windows->keyNoteID(), std::nullopt);

    // With the left button up, a true result can only come from anyButton, which stands for
    // whichever button is held.
    buttonDown = false;
    platform.anyButton = true;
    EXPECT_TRUE(desk.mouseButtonDown());
    platform.anyButton = false;
    EXPECT_FALSE(desk.mouseButtonDown());
}

// One search client for the whole application, made on first use; the
// answers it keeps go with the account at sign-out.
TEST(WindowManagerSearch, OneClientMadeOnFirstUseForgetsItsAnswersAtSignOut)
{
    auto api = std::make_shared<test::FakeActivitySearchAPI>();
    auto clock = std::make_shared<test::ManualClock>();
    NotesStore store{NotesStore::Services{}, clock, std::nullopt};
    test::FakeDeskPlatform platform;
    WindowManager::Services none;
    // Without a factory for the service there is no client, so callers have to expect null.
    EXPECT_EQ(WindowManager(store, *clock, platform, none).searchClient(), nullptr);

    WindowManager::Services services;
    int made = 0;
    services.searchAPI = [&made, api]() -> std::shared_ptr<ActivitySearchAPI> {
        // Counts the calls, to show that asking for the client twice runs the factory once.
        ++made;
        return api;
    };
    WindowManager windows(store, *clock, platform, std::move(services));
    const auto client = windows.searchClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(windows.searchClient(), client);
    EXPECT_EQ(made, 1);

    auto first = test::start(client->results(QStringLiteral("plano"), SearchScope::all()));
    // The first search has to be answered before it is repeated, since it is the answer that is
    // kept. An empty one counts too: the same query then makes no second call.
    api->answerSearch(0, {});
    test::start(client->results(QStringLiteral("plano"), SearchScope::all()));
    EXPECT_EQ(api->searchCalls.size(), 1u);
    // Closing everything also drops the kept answers, while the client held by the test can still
    // be used.
    windows.closeAll();
    test::start(client->results(QStringLiteral("plano"), SearchScope::all()));
    EXPECT_EQ(api->searchCalls.size(), 2u) << "the next account asks the service itself";
}

} // namespace
} // namespace vx
