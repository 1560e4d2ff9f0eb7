/*
 * Moves a looping scene animation along on a hand-driven clock and checks the beat, its delay and
 * its duration at exact millisecond marks. A loop takes the clock at construction, then its scene
 * and motion setting before start() shows the first beat and leaves the later ones to timers on
 * that clock. The spring easing test at the end needs no clock: it samples the curve directly.
 */
#include "onboarding/beat_loop.h"

#include "style/motion_tokens.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace std::chrono_literals;

namespace {

struct Seen {
    int beat;
    bool animated;
    int delayMs;
};

struct BeatLoopTest : ::testing::Test {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();

    static Seen seen(const BeatLoop &loop) { return {loop.beat(), loop.animated(), loop.delayMs()}; }
};

} // namespace

TEST_F(BeatLoopTest, NewNoteSceneTimeline)
{
    BeatLoop loop(clock);
    loop.setScene(BeatLoop::Scene::NewNote);
    loop.start();
    // The first picture is the empty one, without animation.
    EXPECT_EQ(loop.beat(), 0);
    EXPECT_FALSE(loop.animated());

    clock->runDue();
    // The key press comes first, 0.45 s later, in 0.1 s.
    EXPECT_EQ(loop.beat(), 1);
    EXPECT_TRUE(loop.animated());
    EXPECT_EQ(loop.delayMs(), 450);
    EXPECT_EQ(loop.durationMs(), 100);

    // Beat 1 lasts for its delay plus its duration, 450 + 100 = 550 ms. Stopping at 549 and then
    // adding 1 pins the change to that millisecond.
    clock->advance(549ms);
    EXPECT_EQ(loop.beat(), 1);
    clock->advance(1ms);
    EXPECT_EQ(loop.beat(), 2); // the spring brings the new sticky in
    EXPECT_EQ(loop.delayMs(), 0);
    const int spring = springDurationMs(SpringSpec{0.45, 0.75});
    EXPECT_EQ(loop.durationMs(), spring);

    clock->advance(Millis(spring));
    EXPECT_EQ(loop.beat(), 3);
    clock->advance(120ms);
    // Back to the first beat, which holds 1.6 s before fading the sticky out.
    EXPECT_EQ(loop.beat(), 0);
    EXPECT_TRUE(loop.animated());
    EXPECT_EQ(loop.delayMs(), 1600);
    clock->advance(1850ms);
    EXPECT_EQ(loop.beat(), 1);
}

TEST_F(BeatLoopTest, ReducedMotionShowsOneStillBeat)
{
    struct Case {
        BeatLoop::Scene scene;
        int still;
    };
    const Case cases[] = {
        {BeatLoop::Scene::NewNote, 3}, // release
        {BeatLoop::Scene::TearOff, 3}, // settle
        {BeatLoop::Scene::Tags, 0},    // expanded
    };
    for (const Case &c : cases) {
        BeatLoop loop(clock);
        loop.setScene(c.scene);
        loop.setReduceMotion(true);
        loop.start();
        EXPECT_EQ(loop.beat(), c.still);
        EXPECT_FALSE(loop.animated());
        // A still beat must leave no timer behind; the 10 s jump confirms that nothing moves it
        // later.
        EXPECT_EQ(clock->pendingCount(), 0u);
        clock->advance(10s);
        EXPECT_EQ(loop.beat(), c.still);
    }
}

TEST_F(BeatLoopTest, LoopWrapsThroughEveryBeatInOrder)
{
    BeatLoop loop(clock);
    loop.setScene(BeatLoop::Scene::TearOff);
    loop.start();
    std::vector<int> beats{loop.beat()};
    QObject::connect(&loop, &BeatLoop::beatChanged, [&] { beats.push_back(loop.beat()); });
    // Jumping to the next due time fires one beat per step, whatever its length. Beat 0 is
    // recorded before the signal is connected, so seven steps give eight entries, and 4 going back
    // to 0 shows that this scene has five beats.
    for (int step = 0; step < 7; ++step) {
        clock->advance(*clock->nextDue());
    }
    EXPECT_EQ(beats, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2}));
}

TEST_F(BeatLoopTest, RemovingTheSceneStopsTheLoop)
{
    {
        BeatLoop loop(clock);
        loop.setScene(BeatLoop::Scene::Tags);
        loop.start();
        clock->runDue();
        // The inner scope ends with this timer still pending. The count falling from 1 to 0 shows
        // that destroying the loop cancels it, so it cannot fire into a dead object.
        EXPECT_EQ(clock->pendingCount(), 1u);
    }
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST(SpringEasing, FollowsTheSpringFromRestToTarget)
{
    struct Case {
        double response;
        double damping;
        bool overshoots;
    };
    // A damping ratio of 1.0 reaches the target without passing it, and a ratio below 1
    // overshoots. At 0.86 the peak is only about 1.005, so the sampling below must stay fine
    // enough to catch it.
    const Case cases[] = {{0.5, 0.86, true}, {0.45, 0.75, true}, {0.36, 1.0, false}};
    for (const Case &c : cases) {
        const SpringSpec spec{c.response, c.damping};
        const QEasingCurve curve = springEasing(spec);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
        double highest = 0;
        for (int i = 0; i <= 100; ++i) {
            highest = std::max(highest, curve.valueForProgress(i / 100.0));
        }
        EXPECT_EQ(highest > 1.0, c.overshoots) << c.response << " " << c.damping;
        EXPECT_EQ(springDurationMs(spec), int(std::lround(spec.settlingDuration() * 1000)));
        // A copy animates the same (Qt's animations copy their curve).
        const QEasingCurve copy = curve;
        EXPECT_DOUBLE_EQ(copy.valueForProgress(0.3), curve.valueForProgress(0.3));
    }
}
