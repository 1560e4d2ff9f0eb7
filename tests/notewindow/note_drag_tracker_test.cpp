/*
 * Simulates dragging a sticky by feeding pointer positions to a NoteDragTracker that moves a fake
 * window. One other sticky supplies the lines to snap to, and the fixture records guides, taps and
 * hover changes as the tracker reports them. Moves come first, then finish, which answers the
 * project the note was dropped on, either at once or after a final look-up that takes time.
 */
#include "controller_fixture.h"
#include "notewindow/note_drag_tracker.h"
#include "notewindow/sticky_geometry.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace StickyGeometry;
using test::FakeStickyWindow;

const Rect kStartPaper{400, 300, 300, 250};
// The pointer holds the paper 100 to the right of its origin and 240 above it in y, and that
// offset stays the same for the whole drag.
const Point kStartMouse{500, 540};
// Its right edge at 350, its bottom at 320.
const Rect kOther{50, 320, 300, 250};

DropTarget project(const QString &id)
{
    return {id, QStringLiteral("Projeto ") + id, {10, 10, 100, 100}, DropTarget::Source::projectWindow, "n-" + id};
}

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window->setFrame(frameOf(kStartPaper));
        DragFeedback feedback;
        feedback.guides = [this](const QList<Guide> &g) { guides = g; };
        feedback.tap = [this] { ++taps; };
        tracker = std::make_unique<NoteDragTracker>(window, kStartMouse, window->frame(), QList<Rect>{kOther},
                                                    feedback);
        tracker->onHover = [this](const std::optional<DropTarget> &t) { hovers << t; };
    }

    // The pointer where the paper's origin would be `paper` without snapping.
    static Point mouseFor(Point paper)
    {
        // Shifts the starting pointer by as much as the paper should shift: a paper at 380, 300
        // has moved 20 to the left, so the pointer goes from 500, 540 to 480, 540.
        return {kStartMouse.x + paper.x - kStartPaper.x, kStartMouse.y + paper.y - kStartPaper.y};
    }

    std::shared_ptr<FakeStickyWindow> window = std::make_shared<FakeStickyWindow>();
    std::unique_ptr<NoteDragTracker> tracker;
    // Starts with a guide in it, so an empty list later shows that the tracker did report one.
    QList<Guide> guides{Guide::vertical(1)};
    QList<std::optional<DropTarget>> hovers;
    int taps = 0;
};

TEST_F(TrackerTest, TapsOnceForEachNewLockAndPlacesThePaper)
{
    struct Step {
        const char *what;
        Point paper;
        bool snapping;
        Point placed;
        int taps;
    };
    // The steps build on each other, since a tap depends on the lock before it. At x 363 the paper
    // is 5 from 358, which is the other sticky's right edge at 350 plus a gap of 8, so it locks;
    // at 380 it is 22 away and stays free. Letting go while snapping is on forgets the line, so
    // returning to it taps again. Switching snapping off keeps the line on record, so switching it
    // on again at the same place is silent.
    const Step steps[] = {
        {"too far from any line", {380, 300}, true, {380, 300}, 0},
        {"x locks beside the other sticky", {363, 301}, true, {358, 301}, 1},
        {"x stays locked", {362, 303}, true, {358, 303}, 1},
        {"y locks onto the other's bottom too", {362, 315}, true, {358, 320}, 2},
        {"both let go", {380, 300}, true, {380, 300}, 2},
        {"back onto the same line", {363, 300}, true, {358, 300}, 3},
        {"snapping off moves freely", {363, 300}, false, {363, 300}, 3},
        {"snapping on again, same line as recorded", {363, 300}, true, {358, 300}, 3},
        {"a different line", {55, 300}, true, {50, 300}, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        tracker->move(mouseFor(step.paper), step.snapping, false);
        EXPECT_EQ(paperOf(window->frame()).origin(), step.placed);
        EXPECT_EQ(window->frame().size(), frameOf(kStartPaper).size());
        EXPECT_EQ(taps, step.taps);
        if (!step.snapping) {
            EXPECT_TRUE(guides.isEmpty());
        }
    }
    // The last step puts x 55 on the other sticky's left edge at 50. Its y of 300 is 20 from the
    // nearest match at 320, so no horizontal guide joins it.
    EXPECT_EQ(guides, (QList<Guide>{Guide::vertical(50)}));
}

TEST_F(TrackerTest, TheDefaultPlacementKeepsASizeChangedDuringTheDrag)
{
    window->setFrame({384, 276, 400, 300});
    tracker->move({kStartMouse.x + 5, kStartMouse.y - 7}, false, false);
    // The origin follows the pointer, 384 + 5 and 276 - 7, but the size is the one the window has
    // now, not that of the frame given to the constructor.
    EXPECT_EQ(window->frame(), (Rect{389, 269, 400, 300}));
}

TEST_F(TrackerTest, ReportsTheHoveredProjectOnlyWhenItChanges)
{
    std::optional<DropTarget> under = project("a");
    int lookups = 0;
    tracker->dropTarget = [&](Point) {
        ++lookups;
        return under;
    };
    tracker->move({600, 600}, true, true);
    tracker->move({601, 600}, true, true);
    under = project("b");
    tracker->move({602, 600}, true, true);
    // Filing off (Ctrl held): no look-up, and the hover goes.
    tracker->move({603, 600}, false, false);
    // Each move with filing on looks up once, even the second, which finds the same project and so
    // reports nothing.
    EXPECT_EQ(lookups, 3);
    EXPECT_EQ(hovers, (QList<std::optional<DropTarget>>{project("a"), project("b"), std::nullopt}));
}

TEST_F(TrackerTest, FinishingAnswersTheDropTargetAndClearsTheHover)
{
    tracker->dropTarget = [](Point) { return std::optional<DropTarget>(project("a")); };
    tracker->move({600, 600}, true, true);

    // With filing off the answer is no project, although the look-up would still find one, and the
    // hover set by the move is withdrawn.
    auto withCtrl = test::start(tracker->finish({600, 600}, false));
    ASSERT_TRUE(withCtrl->done());
    EXPECT_EQ(withCtrl->value(), std::nullopt);
    EXPECT_EQ(hovers.last(), std::nullopt);

    // No finalTarget is set here, so finish takes the answer of dropTarget and is done without
    // waiting.
    auto synchronous = test::start(tracker->finish({600, 600}, true));
    ASSERT_TRUE(synchronous->done());
    EXPECT_EQ(synchronous->value(), project("a"));
    EXPECT_TRUE(guides.isEmpty());
}

TEST_F(TrackerTest, FinishingWaitsForTheFinalLookup)
{
    test::ManualClock clock;
    tracker->dropTarget = [](Point) { return std::optional<DropTarget>(project("now")); };
    tracker->finalTarget = [&clock](Point) -> QCoro::Task<std::optional<DropTarget>> {
        co_await clock.sleep(Millis(150));
        co_return project("settled");
    };
    auto finished = test::start(tracker->finish({600, 600}, true));
    EXPECT_FALSE(finished->done());
    clock.advance(Millis(150));
    ASSERT_TRUE(finished->done());
    // When both look-ups are set, the final one decides: "settled" wins over the "now" that
    // dropTarget would give.
    EXPECT_EQ(finished->value(), project("settled"));
}

} // namespace
} // namespace vx
