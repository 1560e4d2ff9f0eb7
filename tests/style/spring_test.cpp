/*
 * Checks the spring simulation and the fixed easing curves behind the app's movement. A SpringSpec
 * turns response and damping into physical constants, spring::subStep() turns two frame times into
 * a bounded step, and SpringState::advance() uses both to move its values until it reports that
 * they have settled. The easing tests cover a shared table of named curves, their agreement with
 * Qt's own curves, and the swap to a plain fade for reduced motion.
 */
#include "style/motion.h"
#include "style/spring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vx {
namespace {

TEST(SpringSpec, ConstantsFollowResponseAndDamping)
{
    // Stiffness is (2π / response) squared, here about 304.6, and the damping coefficient is 4π ×
    // damping / response, about 34.9. At damping 1 the coefficient squared equals four times the
    // stiffness, the critical case that returns fastest without overshoot.
    const SpringSpec spec{0.36, 1.0};
    EXPECT_DOUBLE_EQ(spec.stiffness(), std::pow(2 * std::numbers::pi / 0.36, 2));
    EXPECT_DOUBLE_EQ(spec.dampingCoefficient(), 4 * std::numbers::pi / 0.36);
    // A stiff window spring: about 685.
    EXPECT_NEAR((SpringSpec{0.24, 1.0}).stiffness(), 685.4, 0.1);
    EXPECT_EQ(SpringSpec{}, spec);
}

TEST(SpringSpec, SettlingTakesLongerForSlowerAndBouncierSprings)
{
    const double base = SpringSpec{0.36, 1.0}.settlingDuration();
    EXPECT_GT(base, 0.3);
    EXPECT_LT(base, 1.0);
    EXPECT_GT((SpringSpec{0.72, 1.0}).settlingDuration(), base);
    EXPECT_GT((SpringSpec{0.36, 0.5}).settlingDuration(), base);
    // An undamped spring never comes to rest, so its duration has to be capped for callers to get
    // a usable number.
    EXPECT_LE((SpringSpec{0.36, 0.0}).settlingDuration(), 10.0);
}

TEST(SpringSubStep, ClampsTheFrameIntervalAndCutsItInFour)
{
    struct Case {
        double last;
        double now;
        double h;
    };
    // The interval is held between 1/240 and 1/30 s before it is quartered. A gap of 0.001 s is
    // raised to 1/240 and gives 1/960; a last time of 0 marks the first frame, so 5.0 is not taken
    // as a five-second gap.
    const Case cases[] = {
        {0, 5.0, 1.0 / 240},          // first frame of a run counts as 1/60 s
        {1.0, 1.0 + 1.0 / 60, 1.0 / 240},
        {1.0, 1.0 + 1.0 / 240, 1.0 / 960}, // at the short bound
        {1.0, 1.0 + 0.001, 1.0 / 960},
        {1.0, 1.0 + 1.0 / 30, 1.0 / 120},
        {1.0, 2.0, 1.0 / 120},             // a stalled second advances 1/30 s
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(spring::subStep(c.last, c.now), c.h, 1e-12) << c.last << " -> " << c.now;
    }
}

TEST(SpringState, CriticalSpringAt60HzSettlesOnFrame38WithoutOvershoot)
{
    SpringState<4> state;
    // Only the first component has any distance to cover, from 100 to 400. The others start on
    // their targets and must not hold up settling.
    state.value = {100, 100, 300, 200};
    state.target = {400, 100, 300, 200};
    const SpringSpec spec{0.36, 1.0};
    int frames = 0;
    bool settled = false;
    while (!settled && frames < 100) {
        settled = state.advance(spec, spring::subStep(frames == 0 ? 0 : frames / 60.0, (frames + 1) / 60.0));
        ++frames;
        EXPECT_LE(state.value[0], 400.0);
    }
    EXPECT_EQ(frames, 38);
    // Exact equality is intended: settling must land on the target and zero the velocity, not stop
    // a tiny distance away. Frame 38 is about 0.63 s at 60 Hz.
    EXPECT_EQ(state.value, state.target);
    EXPECT_EQ(state.velocity, (std::array<double, 4>{0, 0, 0, 0}));
}

TEST(SpringState, UnderdampedSpringOvershootsThenSettles)
{
    SpringState<1> state;
    state.target = {100};
    const SpringSpec spec{0.32, 0.62};
    double highest = 0;
    bool settled = false;
    for (int frame = 0; frame < 600 && !settled; ++frame) {
        settled = state.advance(spec, 1.0 / 240);
        // The peak is recorded along the way, because the final value is exactly 100 and no longer
        // shows the overshoot.
        highest = std::max(highest, state.value[0]);
    }
    EXPECT_TRUE(settled);
    EXPECT_GT(highest, 100.0);
    EXPECT_EQ(state.value[0], 100.0);
}

TEST(MotionEasings, TableHoldsTheNamedCurvesAndDurations)
{
    const auto &all = Motion::all();
    ASSERT_EQ(all.size(), 11);
    QStringList names;
    for (const auto &e : all) {
        names << e.name;
    }
    EXPECT_EQ(names, (QStringList{"highlightOut", "selectionEnter", "selectionExit", "selectionFade", "pillSwapIn",
                                  "pillSwapOut", "pillHover", "pillPress", "hover", "onboardingText", "fade"}));
    EXPECT_EQ(Motion::highlightOut(), (MotionEasing{"highlightOut", MotionCurve::EaseOut, 0.6}));
    EXPECT_EQ(Motion::hover(), (MotionEasing{"hover", MotionCurve::SoftLanding, 0.15}));
    // Durations are stored in seconds and converted for Qt, which counts in milliseconds: 0.45
    // becomes 450.
    EXPECT_EQ(Motion::onboardingText().durationMs(), 450);
    EXPECT_EQ(Motion::pillPress().durationMs(), 100);
    EXPECT_EQ(&Motion::fade(), &Motion::fade());
}

TEST(MotionEasings, ReducedMotionTurnsEveryAnimationIntoTheFade)
{
    // Addresses are compared, so the result must be the table entry itself and not a copy with
    // equal values.
    EXPECT_EQ(&Motion::orReduced(Motion::hover(), true), &Motion::fade());
    EXPECT_EQ(&Motion::orReduced(Motion::hover(), false), &Motion::hover());
}

TEST(MotionEasings, CurvesRunFromZeroToOneAndMatchQt)
{
    for (const auto &easing : Motion::all()) {
        EXPECT_DOUBLE_EQ(easing.valueAt(0), 0) << easing.name.toStdString();
        EXPECT_NEAR(easing.valueAt(1), 1, 1e-6) << easing.name.toStdString();
        // Progress before the start is held at 0 instead of running the curve backwards.
        EXPECT_NEAR(easing.valueAt(-1), 0, 1e-9);
        const QEasingCurve qt = easing.easingCurve();
        double previous = 0;
        for (double t = 0.05; t < 1; t += 0.05) {
            const double v = easing.valueAt(t);
            // Each curve must never fall back, with 1e-9 allowed for rounding. The looser 2e-3
            // against Qt leaves room for two separate numerical solutions of the same curve.
            EXPECT_GE(v, previous - 1e-9) << easing.name.toStdString() << " at " << t;
            EXPECT_NEAR(v, qt.valueForProgress(t), 2e-3) << easing.name.toStdString() << " at " << t;
            previous = v;
        }
    }
    // The soft landing is most of the way there early; ease-out less so.
    EXPECT_GT(Motion::hover().valueAt(0.25), 0.75);
    EXPECT_NEAR(Motion::fade().valueAt(0.5), cubicBezierAt(0, 0, 0.58, 1, 0.5), 1e-12);
    EXPECT_LT(Motion::fade().valueAt(0.25), 0.5);
}

} // namespace
} // namespace vx
