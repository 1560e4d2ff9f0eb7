/*
 * Steps a NoteStage through its motions on a manual clock: spawning, crumpling, vanishing and
 * hopping, with and without reduced motion. The stage keeps the scale it is heading for apart from
 * the one currently shown, and the tests read both. The matrix that draws a scale and rotation is
 * checked on its own with worked points.
 */
#include "notewindow/note_stage.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(NoteStage, TransformsAboutThePaperCentre)
{
    const Size bounds{412, 254};
    // The pivot is the centre of the paper, not of the bounds: half of 254 would be 127, but the
    // margins above and below the paper differ.
    EXPECT_EQ(NoteStage::pivot(bounds), (Point{206, 134}));
    const StageMatrix m = NoteStage::matrix(bounds, 2, 0);
    const Point centre = m.map({206, 134});
    // This point is 190 and 110 from the pivot. At scale 2 the distances double, giving 206 - 380
    // = -174 and 134 - 220 = -86.
    const Point corner = m.map({16, 24});
    EXPECT_DOUBLE_EQ(centre.x, 206);
    EXPECT_DOUBLE_EQ(centre.y, 134);
    EXPECT_DOUBLE_EQ(corner.x, -174);
    EXPECT_DOUBLE_EQ(corner.y, -86);
    // A quarter turn takes the point 10 along x from the pivot to 10 along y from it.
    const Point turned = NoteStage::matrix(bounds, 1, 3.14159265358979323846 / 2).map({216, 134});
    EXPECT_NEAR(turned.x, 206, 1e-9);
    EXPECT_NEAR(turned.y, 144, 1e-9);
}

TEST(NoteStage, SpawnLandsAtRestAndReducedMotionOnlyFades)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "full");
        test::ManualClock clock;
        NoteStage stage(clock);
        stage.spawn(reduce);
        EXPECT_EQ(stage.shownOpacity(), 0);
        EXPECT_EQ(stage.shownScale(), reduce ? 1 : 0.85);
        clock.advance(Millis(100));
        EXPECT_GT(stage.shownOpacity(), 0.5);
        if (!reduce) {
            EXPECT_GT(stage.shownScale(), 0.85);
        }
        clock.advance(Millis(3000));
        EXPECT_FALSE(stage.isAnimating());
        EXPECT_EQ(stage.shownOpacity(), 1);
        EXPECT_EQ(stage.shownScale(), 1);
        EXPECT_EQ(stage.shownRotation(), 0);
    }
}

TEST(NoteStage, ExitsCompleteOnceWhenInvisible)
{
    test::ManualClock clock;
    NoteStage stage(clock);
    int crumpled = 0;
    int vanished = 0;
    stage.crumple(false, [&] {
        ++crumpled;
        // Checked inside the callback, because the caller may only act on the exit once nothing is
        // visible any more.
        EXPECT_EQ(stage.shownOpacity(), 0);
    });
    clock.advance(Millis(3000));
    EXPECT_EQ(crumpled, 1);
    EXPECT_NEAR(stage.shownScale(), 0.32, 1e-3);

    stage.reset();
    stage.vanish(true, [&] { ++vanished; });
    // Reduced motion leaves the scale alone, and the exit still has to call back.
    EXPECT_EQ(stage.shownScale(), 1);
    clock.advance(Millis(3000));
    EXPECT_EQ(vanished, 1);
}

TEST(NoteStage, HopReturnsUnlessAnotherMotionTookOver)
{
    test::ManualClock clock;
    NoteStage stage(clock);
    stage.hop(false);
    // scale() is the target and jumps at once; shownScale() follows it over time.
    EXPECT_EQ(stage.scale(), 1.02);
    clock.advance(Millis(150));
    EXPECT_EQ(stage.scale(), 1);
    clock.advance(Millis(3000));
    EXPECT_DOUBLE_EQ(stage.shownScale(), 1);

    // A bump during the hop keeps its own scale.
    stage.hop(false);
    // Only 50 ms in, the hop has yet to return to 1. The animate call replaces it, and the return
    // still to come must not undo 1.04.
    clock.advance(Millis(50));
    stage.animate(1.04, 0, {0.14, 1.0});
    clock.advance(Millis(3000));
    EXPECT_EQ(stage.scale(), 1.04);
    EXPECT_NEAR(stage.shownScale(), 1.04, 1e-9);

    stage.reset();
    stage.hop(true);
    EXPECT_FALSE(stage.isAnimating());
}

} // namespace
} // namespace vx
