/*
 * Checks the watch that tells when the wall clock is set or the time zone changes. The fixture
 * counts its signals and starts it; each test then shifts the manual clock's wall time or the zone
 * name, and advances by the check interval so that a check takes place.
 */
#include "platform/clock_change_watch.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

class ClockChangeWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&m_watch, &ClockChangeWatch::changed, [this] { ++m_changes; });
        m_watch.start();
    }

    std::shared_ptr<test::ManualClock> m_clock = std::make_shared<test::ManualClock>();
    QByteArray m_zone = "Europe/Lisbon";
    // Reads the zone through a function, so a test only has to change m_zone for the next check to
    // see it. Clock and zone are declared above because the watch uses both.
    ClockChangeWatch m_watch{m_clock, [this] { return m_zone; }};
    int m_changes = 0;
};

TEST_F(ClockChangeWatchTest, TellsOnceWhenTheWallClockMovesAgainstTheMonotonicOne)
{
    // Two seconds is the first jump that counts: 1999 ms passes unnoticed and 2000 ms is told. A
    // jump backwards counts as well.
    const struct {
        const char *name;
        Millis jump;
        int changes;
    } cases[] = {
        {"steady", 0ms, 0},
        {"slewed a little", 1999ms, 0},
        {"set ahead", 2000ms, 1},
        {"set back", -std::chrono::hours(1), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_changes = 0;
        m_clock->jumpWall(c.jump);
        // Stops a millisecond before the check is due, to show that the jump by itself tells
        // nothing.
        m_clock->advance(ClockChangeWatch::kCheckInterval - 1ms);
        EXPECT_EQ(m_changes, 0);
        m_clock->advance(1ms);
        EXPECT_EQ(m_changes, c.changes);
        // Compared afresh from there: the same offset is no change.
        m_clock->advance(ClockChangeWatch::kCheckInterval * 3);
        EXPECT_EQ(m_changes, c.changes);
    }
}

TEST_F(ClockChangeWatchTest, TellsWhenTheTimeZoneChanges)
{
    m_zone = "America/Sao_Paulo";
    m_clock->advance(ClockChangeWatch::kCheckInterval);
    EXPECT_EQ(m_changes, 1);
    m_clock->advance(ClockChangeWatch::kCheckInterval);
    EXPECT_EQ(m_changes, 1);
}

TEST_F(ClockChangeWatchTest, AWakeUpTellsAtOnceAndIsNotToldAgainByTheNextCheck)
{
    m_clock->jumpWall(std::chrono::hours(8));
    m_watch.timeMoved();
    EXPECT_EQ(m_changes, 1);
    // timeMoved() has also taken the new offset as its reference, so the regular check finds the
    // same eight hours and stays silent.
    m_clock->advance(ClockChangeWatch::kCheckInterval);
    EXPECT_EQ(m_changes, 1);
}

TEST_F(ClockChangeWatchTest, StopEndsTheChecks)
{
    m_watch.stop();
    m_clock->jumpWall(std::chrono::hours(1));
    m_clock->advance(ClockChangeWatch::kCheckInterval * 2);
    EXPECT_EQ(m_changes, 0);
    // The timer itself is withdrawn, not just left to fire without effect.
    EXPECT_EQ(m_clock->pendingCount(), 0u);
}

} // namespace
} // namespace vx
