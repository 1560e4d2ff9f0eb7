/*
 * Checks how the toast that follows a filing is placed, how long it stays and what its actions do,
 * all on virtual time. The panel drives a window that only records what it is told, and the filing
 * gets its answers from scripted lists. Showing the toast starts the filing, so the move's answer
 * is scripted first; then the clock is moved and the recorded window is read. Callbacks and the
 * view action share one trail, which shows their order.
 */
#include "assistant/filed_toast_panel.h"
#include "scripted_filing_api.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vx {
namespace {

using Phase = NoteFiling::Phase;
using test::moved;

// The toast's window as the panel drives it.
struct Window final : FiledToastWindow {
    // Shared with the test because the panel gets the window itself as a unique pointer. `made`
    // counts constructions, which tells a reused window from a second one.
    struct Seen {
        FiledToastView *view = nullptr;
        Rect frame;
        bool visible = false;
        int made = 0;
    };
    std::shared_ptr<Seen> seen;

    explicit Window(std::shared_ptr<Seen> s) : seen(std::move(s)) { ++seen->made; }
    void setView(FiledToastView *view) override { seen->view = view; }
    void setFrame(const Rect &frame) override { seen->frame = frame; }
    void orderFront() override { seen->visible = true; }
    void orderOut() override { seen->visible = false; }
};

const Rect kTarget{1000, 500, 300, 200};

// The clock stands first because the service and the panel are built on it. The panel's window
// factory captures `this`, so a Toast must stay where it was built.
struct Toast {
    test::ManualClock clock;
    std::shared_ptr<test::ScriptedFilingAPI> api = std::make_shared<test::ScriptedFilingAPI>(clock);
    std::shared_ptr<Window::Seen> window = std::make_shared<Window::Seen>();
    FiledToastPanel panel{clock, [this] { return std::make_unique<Window>(window); }};
    QStringList trail;

    std::shared_ptr<NoteFiling> filing(const QString &noteId = "n1")
    {
        // The callbacks below are set before the panel sees the filing: without latency the move
        // is answered inside show(), and "moved" is in the trail when that returns.
        auto made = std::make_shared<NoteFiling>(api, clock, noteId, "p1", "Casa", 2000ms, 180000ms);
        made->onMoved = [this, noteId] { trail << "moved " + noteId; };
        made->onRefused = [this, noteId] { trail << "refused " + noteId; };
        made->onUndone = [this, noteId] { trail << "undone " + noteId; };
        return made;
    }
    std::shared_ptr<NoteFiling> show(const Rect &over = kTarget)
    {
        auto shown = filing();
        panel.show(shown, over, [this] { trail << "view"; });
        return shown;
    }
    // Advances in ticks until the toast hides, at most `limit`; answers when.
    std::optional<Millis> hiddenWithin(Millis limit)
    {
        // The answer is the clock's time, not the time since the call, so tests compare it with
        // sums counted from zero. The clock moves before the first look, so a toast already hidden
        // is reported 50 ms late.
        const Millis end = clock.now() + limit;
        while (clock.now() < end) {
            clock.advance(50ms);
            if (!window->visible) {
                return clock.now();
            }
        }
        return std::nullopt;
    }
};

// About: the countdown runs in ticks of 0.25 s.
void expectNear(std::optional<Millis> at, Millis expected, const char *what)
{
    ASSERT_TRUE(at.has_value()) << what;
    // Hiding can be seen one countdown tick of 250 ms plus one search step of 50 ms late, hence
    // the 300 ms of the upper bound.
    EXPECT_GE(at->count(), expected.count() - 50) << what;
    EXPECT_LE(at->count(), expected.count() + 300) << what;
}

TEST(FiledToastPanel, StandsCentredAboveTheTargetAndStartsTheFiling)
{
    Toast t;
    t.api->moves.push_back(moved("r1"));
    t.show();
    EXPECT_TRUE(t.window->visible);
    // The target's centre is 1000 + 300 / 2 = 1150, less half the toast's width of 460; 524 is the
    // target's y of 500 plus a gap of 24.
    EXPECT_EQ(t.window->frame, (Rect{1150 - 230, 524, 460, 90}));
    EXPECT_EQ(t.api->calls, QStringList{"file n1 p1"});
    EXPECT_EQ(t.trail, QStringList{"moved n1"});
    ASSERT_NE(t.window->view, nullptr);
    EXPECT_EQ(t.window->view->title(), "Arquivando em Casa…");
}

TEST(FiledToastPanel, HidesAfterTheLimitOfItsOutcome)
{
    struct Case {
        const char *name;
        std::function<void(test::ScriptedFilingAPI &)> script;
        // When the outcome is reached, and how long it shows.
        Millis outcome;
        Millis shows;
    };
    // A run found done at the first read, at 2 s, shows for 8 s and so hides at 10 s. The timed
    // out case scripts no reads and hides at 190 s, which is why the search below goes on to 200
    // s.
    const Case cases[] = {
        {"filed", [](auto &api) { api.moves = {moved("r1")}; api.runs = {ScribeRun::Status::done}; }, 2s, 8s},
        {"failed", [](auto &api) { api.moves = {moved("r1")}; api.runs = {ScribeRun::Status::failed}; }, 2s, 10s},
        {"refused", [](auto &api) { api.moves = {APIError::server(429, "", "")}; }, 0s, 6s},
        {"stayed", [](auto &api) { api.moves = {moved(std::nullopt)}; }, 0s, 0s},
        {"timed out", [](auto &api) { api.moves = {moved("r1")}; }, 180s, 10s},
    };
    for (const Case &c : cases) {
        Toast t;
        c.script(*t.api);
        t.show();
        expectNear(t.hiddenWithin(200s), c.outcome + c.shows, c.name);
    }
}

TEST(FiledToastPanel, CountdownPausesWhileThePointerRestsOnIt)
{
    Toast t;
    t.api->moves = {moved("r1")};
    t.api->runs = {ScribeRun::Status::done};
    t.show();
    t.clock.advance(2s + 3s);
    ASSERT_TRUE(t.window->visible);
    t.window->view->setHovering(true);
    t.clock.advance(17s);
    EXPECT_TRUE(t.window->visible);
    t.window->view->setHovering(false);
    // The toast had used 3 s of its 8 when the pointer came. The 17 s of hovering don't count, so
    // 3 + 17 + the 5 left make 25 s after the outcome.
    expectNear(t.hiddenWithin(30s), 2s + 25s, "filed with the pointer on it");
}

TEST(FiledToastPanel, UndoAtSecondFiveShowsItsAnswerOrHidesFirstWhenTheAnswerIsSlow)
{
    struct Case {
        Millis latency;
        // The toast hides this long after the filing began, in this phase.
        Millis hides;
        Phase whenHidden;
    };
    // Both cases hide at 10 s, so only the phase tells them apart. With 1 s of latency the answer
    // comes at 8 s and shows for 2 s; with 5 s it would come at 12 s, after the filed toast has
    // used up its 8 s.
    const Case cases[] = {
        {1s, 2s + 5s + 1s + 2s, Phase::undone(0)},
        {5s, 2s + 8s, Phase::filed("r1", true)},
    };
    for (const Case &c : cases) {
        Toast t;
        t.api->moves = {moved("r1")};
        t.api->runs = {ScribeRun::Status::done};
        t.api->undos = {ScribeUndo{2, 0}};
        auto filing = t.show();
        t.clock.advance(2s + 5s);
        ASSERT_TRUE(t.window->view->showsUndo());
        t.api->latency = c.latency;
        t.window->view->undo();
        expectNear(t.hiddenWithin(20s), c.hides, "undo");
        EXPECT_EQ(filing->phase(), c.whenHidden);
        // Lets the slow answer arrive: hiding the toast doesn't drop an undo under way, and the
        // answer doesn't bring the toast back.
        t.clock.advance(5s);
        EXPECT_EQ(t.trail, (QStringList{"moved n1", "undone n1"}));
        EXPECT_FALSE(t.window->visible);
    }
}

TEST(FiledToastPanel, RetryShowsFilingWithoutLimitThenFiledWithoutUndo)
{
    Toast t;
    t.api->moves = {moved("r1")};
    t.api->runs = {ScribeRun::Status::failed};
    t.api->refreshes = {QStringLiteral("r2")};
    auto filing = t.show();
    t.clock.advance(2s);
    ASSERT_TRUE(t.window->view->showsRetry());
    t.window->view->retry();
    EXPECT_EQ(filing->phase(), Phase::filing());
    // With `done` as the 41st read, 2 s apart, the run ends 82 s after the retry. The check at 60
    // s is thus still in the filing phase, well past the 10 s that a failed toast gets.
    t.api->runs.assign(40, ScribeRun::Status::running);
    t.api->runs.push_back(ScribeRun::Status::done);
    t.clock.advance(60s);
    EXPECT_TRUE(t.window->visible);
    t.clock.advance(30s);
    EXPECT_EQ(filing->phase(), Phase::filed("r2", false));
    EXPECT_TRUE(t.window->view->showsView());
    EXPECT_FALSE(t.window->view->showsUndo());
}

TEST(FiledToastPanel, ASecondDropTakesThePanelAndStopsTheFirstFiling)
{
    Toast t;
    t.api->moves = {moved("r1"), moved("r2")};
    auto first = t.show();
    // Covers the first filing's reads at 2 s and 4 s, the two counted for r1 below. The second
    // filing starts at 4.1 s and reads at 6.1, 8.1, 10.1, 12.1 and 14.1 s.
    t.clock.advance(4100ms);
    const Rect elsewhere{100, 100, 200, 200};
    auto second = t.show(elsewhere);
    t.clock.advance(10s);

    EXPECT_EQ(t.window->made, 1);
    EXPECT_EQ(t.window->frame, (Rect{200 - 230, 124, 460, 90}));
    EXPECT_EQ(t.api->count("run r1"), 2);
    EXPECT_EQ(t.api->count("run r2"), 5);
    EXPECT_EQ(t.window->view->title(), "Arquivando em Casa…");
    EXPECT_EQ(first->phase(), Phase::filing());
    t.api->runs = {ScribeRun::Status::done};
    t.clock.advance(2s);
    EXPECT_EQ(second->phase(), Phase::filed("r2", true));
    expectNear(t.hiddenWithin(10s), 16100ms + 8s, "second filing filed");
}

TEST(FiledToastPanel, CloseHidesAtOnceAndTheMoveStillLands)
{
    Toast t;
    t.api->latency = 1s;
    t.api->moves = {moved("r1")};
    t.show();
    t.clock.advance(500ms);
    t.panel.hide();
    EXPECT_FALSE(t.window->visible);
    t.clock.advance(30s);
    // The move is answered at 1 s and reported although the toast left at 0.5 s; hiding stops only
    // the reads of the run.
    EXPECT_EQ(t.trail, QStringList{"moved n1"});
    EXPECT_EQ(t.api->count("run "), 0);
}

TEST(FiledToastPanel, ViewRunsTheActionThenHides)
{
    Toast t;
    t.api->moves = {moved("r1")};
    t.api->runs = {ScribeRun::Status::done};
    t.show();
    t.clock.advance(2s);
    t.window->view->view();
    EXPECT_EQ(t.trail, (QStringList{"moved n1", "view"}));
    EXPECT_FALSE(t.window->visible);
}

TEST(FiledToastView, ActionsFollowThePhase)
{
    using Mark = FiledToastLook::Mark;
    struct Case {
        Phase phase;
        FiledToastLook look;
    };
    // The four flags are view, undo, retry and close, in that order. The last number is 6 for
    // looks that offer an action and 14 for those that offer none.
    const Case cases[] = {
        {Phase::filing(), {Mark::progress, false, false, false, false, 14}},
        {Phase::filed("r", true), {Mark::accent, true, true, false, false, 6}},
        {Phase::filed("r", false), {Mark::accent, true, false, false, false, 6}},
        {Phase::failed(), {Mark::danger, false, false, true, true, 6}},
        {Phase::refused("x"), {Mark::danger, false, false, false, false, 14}},
        {Phase::undone(2), {Mark::accent, false, false, false, false, 14}},
        {Phase::undoFailed("r"), {Mark::danger, false, true, false, true, 6}},
        {Phase::stayed(), {Mark::accent, false, false, false, false, 14}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(filedToastLook(c.phase), c.look) << NoteFiling::titleOf(c.phase, "P").toStdString();
    }
}

} // namespace
} // namespace vx
