/*
 * Drives StickyWindows with a real NotesStore, a clock moved by hand and a maker of fake windows.
 * Notes go into the store, sync() turns them into windows, and each window writes what it is told
 * to one shared trail as "<what> <id>", so the order across windows can be checked. The tests play
 * the page and the animation themselves: ready() reports a loaded page and finishClosing() the end
 * of a dismissal. Until one of them is called or the clock advances, the windows stay in the state
 * between.
 */
#include "application/sticky_windows.h"

#include "app_fixture.h"

using namespace vx;
using namespace vx::test;
using window_rules::ScreenRect;

namespace {

// Records calls instead of drawing, and keeps the two callbacks it is given so that a test decides
// when they run.
class FakeWindow final : public StickyWindowPort {
public:
    FakeWindow(Trail &trail, QString id) : m_trail(trail), m_id(std::move(id)) {}
    void show(bool spawn, bool focus) override
    {
        // The hints become suffixes, so a window opened with both is logged as "show:spawn:focus
        // new" and one without as "show b".
        log(QStringLiteral("show%1%2").arg(spawn ? ":spawn" : "", focus ? ":focus" : ""));
    }
    void highlight() override { log("highlight"); }
    void apply(const Note &) override { log("apply"); }
    void dismiss(bool crumple, std::function<void()> done) override
    {
        log(crumple ? "crumple" : "fade");
        // The callback is kept rather than run, which leaves the window in the dismissing state
        // until finishClosing().
        m_done = std::move(done);
    }
    bool isPill() const override { return pill; }
    void scrollToBlock(const QString &block) override { log("scroll:" + block); }
    void setOnReady(std::function<void()> onReady) override { m_onReady = std::move(onReady); }
    void keepInFront() override { log("front"); }
    // A paper of 260 x 260 with its margins. The tear-off test depends on this size for its
    // expected position.
    ScreenRect frame() const override { return {0, 0, 292, 294}; }
    void comeToCursor(const ScreenRect &paper) override
    {
        log(QStringLiteral("cursor:%1,%2").arg(paper.x).arg(paper.y));
    }

    // Runs a copy and leaves the callback in place, so it may replace itself while running and a
    // second ready() would call it again.
    void ready()
    {
        if (auto callback = m_onReady) {
            callback();
        }
    }
    // The callback is moved out before it runs. It runs at most once, and it stays alive as a
    // local even if it destroys this window.
    void finishClosing()
    {
        if (auto done = std::exchange(m_done, nullptr)) {
            done();
        }
    }
    bool pill = false;

private:
    void log(const QString &what) { m_trail.push_back(what + QLatin1Char(' ') + m_id); }
    Trail &m_trail;
    QString m_id;
    std::function<void()> m_onReady;
    std::function<void()> m_done;
};

// Hands each window over to the caller and keeps a bare pointer by note id. An entry in made is
// usable only while that window exists; making a window for the same id again replaces the entry.
class FakeMaker final : public StickyWindowMaker {
public:
    explicit FakeMaker(Trail &trail) : m_trail(trail) {}
    std::unique_ptr<StickyWindowPort> make(const Note &note, const ScreenRect &paper) override
    {
        papers[note.id] = paper;
        auto window = std::make_unique<FakeWindow>(m_trail, note.id);
        made[note.id] = window.get();
        return window;
    }
    // One screen of 1440 x 900 with its origin at 0, 0, the same as the main area, so positions
    // can be worked out by hand.
    QList<ScreenRect> visibleFrames() const override { return {ScreenRect{0, 0, 1440, 900}}; }
    std::optional<ScreenRect> mainArea() const override { return ScreenRect{0, 0, 1440, 900}; }

    std::map<QString, FakeWindow *> made;
    std::map<QString, ScreenRect> papers;

private:
    Trail &m_trail;
};

// Members are built in the order written, and each takes references to ones above it: the maker to
// the trail, the windows to the store and the maker. They are destroyed in reverse, so nothing
// outlives what it refers to.
struct StickyWindowsTest : ::testing::Test {
    Trail trail;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    NotesStore store{NotesStore::Services{}, clock, std::nullopt};
    FakeMaker maker{trail};
    StickyWindows windows{store, clock, maker};

    // Stores a note with a layout at 100, 100 that has no size. Without a viewed time the key is
    // left out, as for a note never looked at. Calling it again with the same id replaces the
    // note, which is how a test closes one.
    void put(const char *id, std::optional<qint64> viewed, bool open = true, const char *kind = "note")
    {
        QJsonObject json = noteJson(QString::fromLatin1(id), QString::fromLatin1(kind));
        if (viewed) {
            json.insert("viewedAt", *viewed);
        }
        json.insert("layout", QJsonObject{{"noteId", id}, {"x", 100}, {"y", 100}, {"floating", false},
                                          {"collapsed", false}, {"open", open}, {"updatedAt", 1}});
        store.apply(NoteEvent{NoteEvent::Upsert{Note::fromJson(json)}});
    }
    // The ids in the order their windows were shown, taken from the part of each entry after the
    // space; "show:spawn a" gives "a". A window shown twice would be listed twice, so the sizes
    // below also catch repeats.
    QStringList shown() const
    {
        QStringList ids;
        for (const QString &entry : trail) {
            if (entry.startsWith(QLatin1String("show"))) {
                ids.append(entry.section(QLatin1Char(' '), 1));
            }
        }
        return ids;
    }
};

// Of the views at 100, 300 and 200 the latest, b, opens alone. Its page being ready releases the
// others, and then b is brought to the front again because they opened above it.
TEST_F(StickyWindowsTest, TheMostRecentOpensFirstAndTheRestWhenItsPageIsReady)
{
    put("a", 100);
    put("b", 300);
    put("c", 200);
    windows.sync();
    EXPECT_EQ(shown(), QStringList{"b"});
    EXPECT_EQ(windows.waiting(), (QSet<QString>{"a", "c"}));
    windows.sync();
    EXPECT_EQ(shown(), QStringList{"b"}) << "the waiting ones keep waiting";

    maker.made["b"]->ready();
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(trail.back(), "front b");
    EXPECT_TRUE(windows.waiting().isEmpty());
    clock->advance(StickyWindows::kWaitingCap);
    EXPECT_EQ(shown().size(), 3) << "the cap does nothing more";
}

// 599 ms leave a waiting and one more opens it, so the limit is reached at exactly 600 ms. The
// page that becomes ready afterwards finds nothing left to open.
TEST_F(StickyWindowsTest, TheCapOpensTheRestWhenThePageIsSlow)
{
    put("a", 100);
    put("b", 300);
    windows.sync();
    clock->advance(599ms);
    EXPECT_EQ(shown(), QStringList{"b"});
    clock->advance(1ms);
    EXPECT_EQ(shown(), (QStringList{"b", "a"}));
    maker.made["b"]->ready();
    EXPECT_EQ(shown().size(), 2) << "the batch opens once";
}

// The new note has no viewed time and would lose to b by recency; being in spawnNext puts it
// first. Now a and b wait for its page, not for b's.
TEST_F(StickyWindowsTest, ARequestedStickyOpensAtOnceAndTheBatchWaitsForIt)
{
    put("a", 100);
    put("b", 300);
    windows.spawnNext.insert("new");
    windows.focusNext.insert("new");
    put("new", std::nullopt);
    windows.sync();
    EXPECT_EQ(shown(), QStringList{"new"});
    EXPECT_TRUE(contains(trail, "show:spawn:focus new"));
    // The hint is used up by the opening, or a later sync would treat the note as new again.
    EXPECT_TRUE(windows.spawnNext.isEmpty());
    maker.made["new"]->ready();
    EXPECT_EQ(shown().size(), 3);
}

// The page of b is never ready here and the clock stands still, so only the hint can have opened
// a. Both hints reach the window that was just made.
TEST_F(StickyWindowsTest, AWaitingStickyGivenAHintOpensAtOnce)
{
    put("a", 100);
    put("b", 300);
    windows.sync();
    windows.highlightNext.insert("a");
    windows.scrollNext.insert("a", "block-7");
    windows.sync();
    EXPECT_EQ(shown(), (QStringList{"b", "a"}));
    EXPECT_TRUE(contains(trail, "highlight a"));
    EXPECT_TRUE(contains(trail, "scroll:block-7 a"));
}

// One note for each outcome of a sync: still wanted, closed in its layout, deleted here, removed
// by an event, deleted while its window is a pill, and a board.
TEST_F(StickyWindowsTest, ReconciliationClosesWhatIsNoLongerWanted)
{
    put("open", 1);
    put("closed", 2);
    put("deleted", 3);
    put("gone", 4);
    put("pill", 5);
    put("board", 6, true, "board");
    windows.sync();
    clock->advance(StickyWindows::kWaitingCap);
    EXPECT_EQ(windows.openCount(), 5) << "never a window for a board";
    maker.made["pill"]->pill = true;

    // Drops the entries of the opening, so that the expected ones can only come from the next
    // sync.
    trail.clear();
    put("closed", 2, false);
    store.deleteNote("deleted");
    store.deleteNote("pill");
    store.apply(NoteEvent{NoteEvent::Removed{"gone"}});
    windows.sync();
    for (const char *expected : {"apply open", "fade closed", "crumple deleted", "crumple gone"}) {
        EXPECT_TRUE(contains(trail, expected)) << expected;
    }
    EXPECT_FALSE(contains(trail, "crumple pill"));
    // "open" and "pill" remain: a pill keeps its window although its note was deleted.
    EXPECT_EQ(windows.openCount(), 2);
    // The three leaving windows are counted apart until their animation reports its end, and then
    // they go one by one.
    EXPECT_EQ(windows.dismissingCount(), 3);
    maker.made["closed"]->finishClosing();
    EXPECT_EQ(windows.dismissingCount(), 2);
}

// Here a is still waiting when everything closes. It must be forgotten too, or the cap would open
// a window after closeAll().
TEST_F(StickyWindowsTest, CloseAllFadesEverythingAndNothingWaits)
{
    put("a", 100);
    put("b", 300);
    windows.sync();
    windows.closeAll();
    EXPECT_EQ(windows.openCount(), 0);
    EXPECT_TRUE(contains(trail, "fade b"));
    EXPECT_TRUE(windows.waiting().isEmpty());
    clock->advance(StickyWindows::kWaitingCap);
    EXPECT_EQ(shown(), QStringList{"b"});
}

// With no window open the paper is centred: (1440 - 260) / 2 = 590 and (900 - 260) / 2 = 320. The
// second finds one open and moves a step of 24 right and down, to 614, 296; y grows upwards.
TEST_F(StickyWindowsTest, NewWindowsCascadeFromTheCentre)
{
    windows.spawnNext.insert("n1");
    QJsonObject json = noteJson("n1");
    store.apply(NoteEvent{NoteEvent::Upsert{Note::fromJson(json)}});
    windows.sync();
    windows.spawnNext.insert("n2");
    store.apply(NoteEvent{NoteEvent::Upsert{Note::fromJson(noteJson("n2"))}});
    windows.sync();
    EXPECT_EQ(maker.papers["n1"], (ScreenRect{590, 320, 260, 260}));
    EXPECT_EQ(maker.papers["n2"], (ScreenRect{614, 296, 260, 260}));
}

// An open window is moved and no layout is checked for it; a closed note gets a new window and has
// its place stored as open.
TEST_F(StickyWindowsTest, TearOffMovesAnOpenWindowOrOpensOneUnderThePointer)
{
    put("open", 1);
    put("closed", 2, false);
    put("board", 3, true, "board");
    windows.sync();
    trail.clear();

    EXPECT_EQ(windows.tearOff("open", {500, 500}), maker.made["open"]);
    // The paper is centred across the pointer, 500 - 130 = 370, and its top lies 16 above it, 516
    // - 260 = 256.
    EXPECT_EQ(trail, Trail{"cursor:370,256 open"});

    StickyWindowPort *torn = windows.tearOff("closed", {500, 500});
    ASSERT_NE(torn, nullptr);
    EXPECT_TRUE(contains(trail, "show:spawn closed"));
    const Layout stored = *store.note("closed")->layout;
    EXPECT_TRUE(stored.open);
    EXPECT_EQ(stored.x, 370);
    EXPECT_EQ(stored.y, 256);
    EXPECT_EQ(maker.papers["closed"], (ScreenRect{370, 256, 260, 260}));
    // A sync follows the stored layout. Had the tear-off not written open there, this one would
    // close the new window again.
    windows.sync();
    EXPECT_EQ(windows.openCount(), 2) << "the stored layout keeps it open";

    maker.made["open"]->pill = true;
    store.deleteNote("closed");
    trail.clear();
    EXPECT_EQ(windows.tearOff("open", {1, 1}), nullptr) << "a pill";
    EXPECT_EQ(windows.tearOff("closed", {1, 1}), nullptr) << "being deleted";
    EXPECT_EQ(windows.tearOff("board", {1, 1}), nullptr);
    EXPECT_EQ(windows.tearOff("unknown", {1, 1}), nullptr);
    // The four refusals leave no trace: no window is moved, shown or made.
    EXPECT_TRUE(trail.empty());
}

} // namespace
