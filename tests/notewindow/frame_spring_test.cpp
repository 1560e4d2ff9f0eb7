/*
 * Runs FrameSpring against a fake window and a manual clock, so each animation step happens when
 * the test says so. Steps come either from the window's display link, fired through refresh(), or
 * from the spring's own timer when the clock advances. The tests follow one animation through
 * retargeting, a change of window, stalls, stopping and the window's end, and check that a
 * completion runs once on arrival and otherwise not at all.
 */
#include "notewindow/frame_spring.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// A window whose display link the test fires by hand (or never).
class FakeWindow final : public SpringWindow {
public:
    explicit FakeWindow(Rect frame, bool hasLink = true) : m_frame(frame), m_hasLink(hasLink) {}

    Rect frame() const override { return m_frame; }
    void setFrame(const Rect &frame) override
    {
        m_frame = frame;
        ++frameChanges;
        // The largest x ever set shows an overshoot that the final frame would hide.
        highestX = std::max(highestX, frame.x);
    }
    // A window has a single slot for the tick, shared with its link. An old link must be gone
    // before the next one is made, or its destructor would empty the slot the new one has just
    // filled.
    std::unique_ptr<DisplayLink> displayLink(std::function<void(double)> tick) override
    {
        if (!m_hasLink) {
            return nullptr;
        }
        *m_tick = std::move(tick);
        return std::make_unique<Link>(m_tick);
    }

    bool linked() const { return static_cast<bool>(*m_tick); }
    // Needs a live link: with the slot empty the call throws std::bad_function_call.
    void refresh(double now) { (*m_tick)(now); }

    int frameChanges = 0;
    double highestX = -1e9;

private:
    // May outlive the window.
    struct Link final : DisplayLink {
        explicit Link(const std::shared_ptr<std::function<void(double)>> &tick) : tick(tick) {}
        // Emptying the slot is what turns linked() false; if the window went first, the weak
        // pointer no longer locks and nothing is touched.
        ~Link() override
        {
            if (const auto alive = tick.lock()) {
                *alive = nullptr;
            }
        }
        std::weak_ptr<std::function<void(double)>> tick;
    };

    Rect m_frame;
    bool m_hasLink;
    std::shared_ptr<std::function<void(double)>> m_tick = std::make_shared<std::function<void(double)>>();
};

class FrameSpringTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    FrameSpring spring{clock};
    int completions = 0;
    std::function<void()> counted() { return [this] { ++completions; }; }

    // Refreshes at 60 Hz from t = 1 s until the spring rests; the number of frames.
    int runAt60Hz(FakeWindow &window, int from = 0)
    {
        int frame = from;
        while (spring.isRunning() && frame < 1000) {
            window.refresh(1.0 + frame / 60.0);
            ++frame;
        }
        return frame - from;
    }
};

const Rect kStart{100, 100, 300, 200};
const Rect kEnd{400, 100, 300, 200};

TEST_F(FrameSpringTest, CriticalSpringSettlesAfter38FramesExactlyAtTheTargetOnce)
{
    auto window = std::make_shared<FakeWindow>(kStart);
    spring.animate(window, kEnd, {0.36, 1.0}, counted());
    EXPECT_TRUE(window->linked());

    EXPECT_EQ(runAt60Hz(*window), 38);
    // Moving from x = 100 to 400, the spring may not pass 400 on the way.
    EXPECT_LE(window->highestX, 400.0);
    // Compared exactly: the last step has to land on the target itself, not merely close to it.
    EXPECT_EQ(window->frame(), kEnd);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(window->linked());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(FrameSpringTest, RetargetKeepsTheSpeedAndOnlyTheLastCompletionRuns)
{
    auto window = std::make_shared<FakeWindow>(kStart);
    int first = 0;
    spring.animate(window, kEnd, {0.36, 1.0}, [&] { ++first; });
    for (int frame = 0; frame < 10; ++frame) {
        window->refresh(1.0 + frame / 60.0);
    }
    const Rect value = spring.value();
    const Rect velocity = spring.velocity();
    ASSERT_GT(velocity.x, 0);

    const Rect other{400, 300, 300, 200};
    spring.animate(window, other, {0.24, 1.0}, counted());
    EXPECT_EQ(spring.value(), value);
    EXPECT_EQ(spring.velocity(), velocity);
    // Retargeting alone does not move the window; the next refresh does.
    EXPECT_EQ(window->frame(), value);

    // Ten frames, 0 to 9, have been played, so this goes on at 1 + 10/60 s and keeps the interval
    // at 1/60 s.
    runAt60Hz(*window, 10);
    EXPECT_EQ(window->frame(), other);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(FrameSpringTest, AnotherWindowStartsFromItsOwnFrameAtRest)
{
    auto first = std::make_shared<FakeWindow>(kStart);
    spring.animate(first, kEnd, {0.36, 1.0});
    first->refresh(1.0);
    first->refresh(1.0 + 1.0 / 60);
    const Rect left = first->frame();

    const Rect secondStart{0, 0, 250, 250};
    auto second = std::make_shared<FakeWindow>(secondStart);
    spring.animate(second, {50, 50, 250, 250}, {0.36, 1.0}, counted());
    EXPECT_EQ(spring.value(), secondStart);
    EXPECT_EQ(spring.velocity(), (Rect{0, 0, 0, 0}));
    // The running clock carries on (the first window's link).
    first->refresh(1.0 + 2.0 / 60);
    EXPECT_EQ(first->frame(), left);
    EXPECT_EQ(completions, 0);
}

TEST_F(FrameSpringTest, FrameIntervalIsClampedAndTheFirstStepCountsAsOneFrame)
{
    auto window = std::make_shared<FakeWindow>(kStart);
    spring.animate(window, kEnd, {0.36, 1.0});
    // A separate spring state advanced by hand. The step it gets is a quarter of the frame: 1/60 s
    // gives 1/240 and 1/30 s gives 1/120. The results are compared exactly, so the spring has to
    // do the same arithmetic.
    SpringState<4> reference;
    reference.value = {100, 100, 300, 200};
    reference.target = {400, 100, 300, 200};

    window->refresh(5.0); // long after the start: still a 1/60 s frame
    reference.advance({0.36, 1.0}, 1.0 / 240);
    EXPECT_EQ(spring.value().x, reference.value[0]);

    window->refresh(6.0); // a one-second stall advances only 1/30 s
    reference.advance({0.36, 1.0}, 1.0 / 120);
    EXPECT_EQ(spring.value().x, reference.value[0]);
    EXPECT_EQ(spring.velocity().x, reference.velocity[0]);
}

TEST_F(FrameSpringTest, WithoutRefreshesTheTimerTakesOverAfterATenthOfASecond)
{
    for (const bool hasLink : {true, false}) {
        SCOPED_TRACE(hasLink ? "a link that never fires" : "no link at all");
        completions = 0;
        auto window = std::make_shared<FakeWindow>(kStart, hasLink);
        spring.animate(window, kEnd, {0.36, 1.0}, counted());
        // At 99 ms the spring still waits for a refresh and has not touched the window; the next
        // millisecond completes the tenth of a second, and the timer takes over and lets go of any
        // link.
        clock.advance(Millis(99));
        EXPECT_FALSE(spring.onFallback());
        EXPECT_EQ(window->frameChanges, 0);
        clock.advance(Millis(1));
        EXPECT_TRUE(spring.onFallback());
        EXPECT_FALSE(window->linked());

        clock.advance(Millis(2000));
        EXPECT_FALSE(spring.isRunning());
        EXPECT_EQ(window->frame(), kEnd);
        // The same 38 frames as with a 60 Hz link, so the path does not depend on what drives it.
        EXPECT_EQ(window->frameChanges, 38);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(clock.pendingCount(), 0u);
    }
}

TEST_F(FrameSpringTest, AVanishedWindowStopsTheSpringWithoutCompletion)
{
    auto window = std::make_shared<FakeWindow>(kStart, false);
    spring.animate(window, kEnd, {0.36, 1.0}, counted());
    // Past the 100 ms wait, so the timer is already driving the spring.
    clock.advance(Millis(150));
    ASSERT_TRUE(spring.isRunning());
    // This was the last strong reference, as the spring does not keep its window alive; the next
    // timer step finds it gone.
    window.reset();
    clock.advance(Millis(20));
    EXPECT_FALSE(spring.isRunning());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(FrameSpringTest, StopLeavesTheWindowWhereItIsAndDropsTheCompletion)
{
    spring.stop(); // idle: nothing happens
    EXPECT_FALSE(spring.isRunning());

    auto window = std::make_shared<FakeWindow>(kStart);
    spring.animate(window, kEnd, {0.36, 1.0}, counted());
    window->refresh(1.0);
    const Rect where = window->frame();
    spring.stop();
    EXPECT_FALSE(spring.isRunning());
    EXPECT_FALSE(window->linked());
    // Long enough for the 100 ms fallback to start, had stop() left its timer pending.
    clock.advance(Millis(1000));
    EXPECT_EQ(window->frame(), where);
    EXPECT_EQ(completions, 0);
}

TEST_F(FrameSpringTest, ACompletionMayStartTheNextAnimation)
{
    auto window = std::make_shared<FakeWindow>(kStart);
    const Rect back = kStart;
    bool arrived = false;
    // The completion runs after the final frame is set, and the spring must accept a new animation
    // from inside it.
    spring.animate(window, kEnd, {0.36, 1.0}, [&] {
        arrived = window->frame() == kEnd;
        spring.animate(window, back, {0.36, 1.0}, counted());
    });
    // One call covers both ways, because the spring is running again before the loop next looks.
    runAt60Hz(*window);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(window->frame(), back);
    EXPECT_EQ(completions, 1);
}

} // namespace
} // namespace vx
