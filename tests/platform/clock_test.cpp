/*
 * Checks the manual clock that stands in for real time in tests, and the Waker, whose sleep can be
 * cut short. Small coroutines sleep and then note a tag or the current time, so the order and the
 * moment of each wake-up can be compared exactly. Virtual time moves only when a test advances it;
 * the last test alone uses live clocks and waits for a real timer.
 */
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <vector>

using namespace vx;
using vx::test::ManualClock;

namespace {

// Runs up to its sleep as soon as it is called, so the tests can drop the returned task. It notes
// the tag if the time ran out and the negated tag if the sleep was cancelled.
QCoro::Task<> sleeper(Clock &clock, Millis duration, std::vector<int> &order, int tag, CancelToken token = {})
{
    const bool completed = co_await clock.sleep(duration, token);
    order.push_back(completed ? tag : -tag);
}

} // namespace

TEST(ManualClock, WakesSleepersInTimeOrderNotStartOrder)
{
    ManualClock clock;
    std::vector<int> order;
    sleeper(clock, 300ms, order, 3);
    sleeper(clock, 100ms, order, 1);
    sleeper(clock, 200ms, order, 2);
    // Due at the same time as tag 2; sleepers that tie wake in the order they started, 2 and then
    // 22.
    sleeper(clock, 200ms, order, 22);

    clock.advance(150ms);
    EXPECT_EQ(order, (std::vector<int>{1}));
    // A single advance from 150 to 1150 ms passes the marks at 200 and 300 ms and still wakes each
    // sleeper in turn.
    clock.advance(1s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));
    EXPECT_EQ(clock.now(), 1150ms);
}

TEST(ManualClock, RunsSleepersScheduledWhileAdvancing)
{
    ManualClock clock;
    std::vector<Millis> firedAt;
    clock.schedule(100ms, [&] {
        // Inside a callback now() is the moment it was due, not the end of the advance. The inner
        // timers are therefore due at 100 + 50 = 150 ms, within the 200 ms, and at 100 + 500 = 600
        // ms, which stays pending.
        firedAt.push_back(clock.now());
        clock.schedule(50ms, [&] { firedAt.push_back(clock.now()); });
        clock.schedule(500ms, [&] { firedAt.push_back(clock.now()); });
    });

    clock.advance(200ms);
    EXPECT_EQ(firedAt, (std::vector<Millis>{100ms, 150ms}));
    EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST(ManualClock, CancelledSleepResumesAtOnceAndNeverFiresLater)
{
    ManualClock clock;
    std::vector<int> order;
    CancelSource source;
    sleeper(clock, 1s, order, 1, source.token());
    clock.advance(400ms);

    // Resumes the sleeper before returning, so its -1 is there without time moving, and takes its
    // timer off the clock.
    source.cancel();
    EXPECT_EQ(order, (std::vector<int>{-1}));
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.advance(5s);
    EXPECT_EQ(order, (std::vector<int>{-1}));
}

TEST(ManualClock, SleepWithAnAlreadyCancelledTokenDoesNotWait)
{
    ManualClock clock;
    std::vector<int> order;
    CancelSource source;
    source.cancel();
    sleeper(clock, 1s, order, 7, source.token());
    EXPECT_EQ(order, (std::vector<int>{-7}));
}

TEST(ManualClock, WallClockFollowsVirtualTimeAndCanJump)
{
    ManualClock clock(1'000'000);
    clock.advance(2500ms);
    EXPECT_EQ(clock.wallMillis(), 1'002'500);
    // Only the wall time goes back, by 3,600,000 ms; now() keeps counting from the start, so
    // sleeps are not disturbed.
    clock.jumpWall(-1h);
    EXPECT_EQ(clock.wallMillis(), 1'002'500 - 3'600'000);
    EXPECT_EQ(clock.now(), 2500ms);
}

namespace {

// Ignores how the sleep ended and notes when, which is enough to tell an early wake from one that
// ran its full time.
QCoro::Task<> wakerSleeper(Waker &waker, Clock &clock, Millis duration, std::vector<Millis> &endedAt)
{
    co_await waker.sleep(duration);
    endedAt.push_back(clock.now());
}

} // namespace

TEST(Waker, SleepRunsOutOnItsOwn)
{
    ManualClock clock;
    Waker waker(clock);
    std::vector<Millis> endedAt;
    wakerSleeper(waker, clock, 2s, endedAt);
    clock.advance(1999ms);
    EXPECT_TRUE(endedAt.empty());
    clock.advance(1ms);
    EXPECT_EQ(endedAt, (std::vector<Millis>{2s}));
    EXPECT_FALSE(waker.isSleeping());
}

TEST(Waker, WakeEndsTheSleepEarly)
{
    ManualClock clock;
    Waker waker(clock);
    std::vector<Millis> endedAt;
    wakerSleeper(waker, clock, 30s, endedAt);
    clock.advance(3s);
    waker.wake();
    EXPECT_EQ(endedAt, (std::vector<Millis>{3s}));
}

TEST(Waker, WakeWithNobodySleepingDoesNothing)
{
    ManualClock clock;
    Waker waker(clock);
    // A wake with no sleeper is not remembered: the sleep started after it must not end at once.
    waker.wake();
    std::vector<Millis> endedAt;
    wakerSleeper(waker, clock, 1s, endedAt);
    clock.advance(999ms);
    EXPECT_TRUE(endedAt.empty());
}

TEST(Waker, TimerOfAnEarlierSleepDoesNotEndALaterOne)
{
    ManualClock clock;
    Waker waker(clock);
    std::vector<Millis> endedAt;
    // A 1 s sleep ended early, then a 10 s sleep: the first sleep's 1 s mark
    // must not end the second.
    wakerSleeper(waker, clock, 1s, endedAt);
    clock.advance(100ms);
    waker.wake();
    wakerSleeper(waker, clock, 10s, endedAt);
    // The second sleep starts at 100 ms and is due at 10100 ms. This step reaches 5100 ms, well
    // past the first sleep's mark at 1000 ms, and the next one reaches 10200 ms.
    clock.advance(5s);
    EXPECT_EQ(endedAt, (std::vector<Millis>{100ms}));
    clock.advance(5100ms);
    EXPECT_EQ(endedAt, (std::vector<Millis>{100ms, 10100ms}));
}

TEST(Waker, BackOffLoopEndedByWakeStartsTheNextAttemptAtOnce)
{
    ManualClock clock;
    Waker waker(clock);
    std::vector<Millis> attempts;
    bool stop = false;
    // The coroutine uses the captures through the lambda object, so the lambda has to be a named
    // variable that lives as long as the task.
    auto loop = [&]() -> QCoro::Task<> {
        for (int n = 0; !stop; ++n) {
            attempts.push_back(clock.now());
            // The wait doubles with each attempt: 1000 << 0 is 1 s, then 2 s, then 4 s.
            co_await waker.sleep(Millis(1000 << n));
        }
    };
    auto task = loop();
    clock.advance(1s); // second attempt at 1 s, then waits 2 s
    waker.wake();      // third attempt at once
    EXPECT_EQ(attempts, (std::vector<Millis>{0ms, 1s, 1s}));
    // The loop looks at stop only after a sleep ends, so it takes one more wake for it to finish.
    stop = true;
    waker.wake();
    EXPECT_TRUE(task.isReady());
}

// A live clock that goes while a callback is pending takes the callback with
// it: its timer never fires into the clock that is gone. A second clock's
// timer, started after it with the same delay, shows the first one's time
// has come.
TEST(LiveClock, APendingCallbackGoesWithTheClock)
{
    bool gone = false;
    bool later = false;
    auto first = Clock::live();
    first->schedule(Millis(0), [&gone] { gone = true; });
    auto second = Clock::live();
    second->schedule(Millis(0), [&later] { later = true; });
    // Goes before the event loop has run again, so even a timer of 0 ms has had no chance to fire.
    first.reset();
    ASSERT_TRUE(vx::test::waitUntil([&later] { return later; }));
    EXPECT_FALSE(gone);
}
