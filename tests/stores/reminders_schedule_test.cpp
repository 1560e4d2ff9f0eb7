/*
 * Checks when task reminders are planned and when they are shown, on clocks the tests move by
 * hand. One fixture feeds rows through a task store into the planner and reads the plan from a
 * fake scheduling. The other runs the live scheduling with a clock watch and fake notifications.
 * Advancing the clock lets timers fire, while jumping it moves the wall time alone, so a test can
 * tell waiting from a clock that was set.
 */
#include "stores/task_reminders.h"

#include "stores/fake_desktop_notifications.h"
#include "stores/fake_reminder_scheduling.h"
#include "stores/fake_tasks_api.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeTasksAPI;
using test::taskRow;

const QTimeZone kSaoPaulo("America/Sao_Paulo");
const QTimeZone kLisbon("Europe/Lisbon");

qint64 wall(const QTimeZone &zone, int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), zone).toMSecsSinceEpoch();
}

// The row sits in note n, which is why block a is later looked for as task-n-a. A row without
// assignees is planned for the current user too.
TaskRow due(const QString &blockId, const QString &date, const QString &time, QList<TaskAssignee> assignees = {})
{
    TaskRow row = taskRow(QStringLiteral("n"), blockId);
    row.due = TaskDue{date, time};
    row.assignees = std::move(assignees);
    return row;
}

// Reminders over a store fed by a fake service, on virtual time that starts
// at 08:00 on 1 May 2025 in São Paulo.
class TaskRemindersTest : public ::testing::Test {
protected:
    // Starts a load and answers it in the same call. The rows must differ from the earlier ones
    // for a replan to begin, because the store does not signal an unchanged reply.
    void setRows(const QList<TaskRow> &rows)
    {
        test::start(m_store.load());
        m_api->answer(rows);
    }

    QStringList pending() const { return m_scheduling->pendingIds(); }
    std::size_t replacements() const { return m_scheduling->removals.size(); }

    std::shared_ptr<test::ManualClock> m_clock =
        std::make_shared<test::ManualClock>(wall(kSaoPaulo, 2025, 5, 1, 8, 0));
    std::shared_ptr<FakeTasksAPI> m_api = std::make_shared<FakeTasksAPI>();
    TasksStore m_store{m_api, std::nullopt};
    std::shared_ptr<test::FakeReminderScheduling> m_scheduling = std::make_shared<test::FakeReminderScheduling>();
    std::optional<QString> m_me = QStringLiteral("u1");
    // Declared last because it is built from the members above. The user is read through the
    // closure, so a test changes m_me and then has to call userChanged().
    TaskReminders m_reminders{m_store, m_scheduling, [] { return kSaoPaulo; }, m_clock, [this] { return m_me; }};
};

TEST_F(TaskRemindersTest, ABurstOfChangesLeadsToOneReplacementHalfASecondAfterTheLast)
{
    setRows({due("a", "2025-05-02", "9:30")});
    m_reminders.start();
    m_reminders.start();
    m_clock->advance(499ms);
    EXPECT_EQ(replacements(), 0);
    m_clock->advance(1ms);
    EXPECT_EQ(replacements(), 1);
    EXPECT_EQ(pending(), QStringList{"task-n-a"});

    // Ten changes 40 ms apart, the last at 360 ms. Each starts the half-second wait again, so the
    // replacement falls at 860 ms. A wait counted from the first change would end at 500 ms and
    // fail the check after the 459 ms step.
    for (int i = 0; i < 10; ++i) {
        setRows({due(QStringLiteral("b%1").arg(i), "2025-05-02", "9:30")});
        m_clock->advance(40ms);
    }
    m_clock->advance(459ms);
    EXPECT_EQ(replacements(), 1);
    m_clock->advance(1ms);
    EXPECT_EQ(replacements(), 2);
    EXPECT_EQ(pending(), QStringList{"task-n-b9"});
}

TEST_F(TaskRemindersTest, AChangeOfUserPlansAgain)
{
    m_me.reset();
    setRows({due("a", "2025-05-02", "9:30", {{"u1", "Ana"}})});
    m_reminders.start();
    m_clock->advance(500ms);
    EXPECT_TRUE(pending().isEmpty());

    m_me = QStringLiteral("u1");
    m_reminders.userChanged();
    m_clock->advance(500ms);
    EXPECT_EQ(pending(), QStringList{"task-n-a"});
}

TEST_F(TaskRemindersTest, StopWithdrawsTaskRemindersAndEndsAllReplanning)
{
    m_scheduling->seed("invite-f2");
    setRows({due("a", "2025-05-02", "9:30")});
    m_reminders.start();
    m_clock->advance(500ms);
    ASSERT_EQ(pending(), (QStringList{"invite-f2", "task-n-a"}));

    // This change opens a half-second wait that stop() has to cancel, or task-n-b would be planned
    // after the stop.
    setRows({due("b", "2025-05-02", "9:30")});
    m_reminders.stop();
    EXPECT_EQ(pending(), QStringList{"invite-f2"});
    const std::size_t afterStop = replacements();

    setRows({due("c", "2025-05-02", "9:30")});
    m_reminders.userChanged();
    m_reminders.clockChanged();
    m_clock->advance(std::chrono::hours(48));
    EXPECT_EQ(replacements(), afterStop);
    EXPECT_EQ(m_clock->pendingCount(), 0u);
}

TEST_F(TaskRemindersTest, ATaskEnteringTheSevenDaysAsTimePassesIsPlannedAtMidnight)
{
    // At 08:00 on 1 May the seven days end at 08:00 on 8 May.
    setRows({due("a", "2025-05-08", "9:30")});
    m_reminders.start();
    m_clock->advance(500ms);
    EXPECT_TRUE(pending().isEmpty());

    // With the 500 ms already spent this lands exactly on midnight. The replan begins there but
    // goes through the same half-second wait, so the task appears 500 ms later.
    m_clock->advance(std::chrono::hours(16) - 500ms);
    EXPECT_TRUE(pending().isEmpty());
    m_clock->advance(500ms);
    EXPECT_EQ(pending(), QStringList{"task-n-a"});

    // And again the next night.
    setRows({due("a", "2025-05-08", "9:30"), due("b", "2025-05-09", "9:30")});
    // It is now 23:00 on 2 May, and the last plan's window ended as 9 May began, so task b at
    // 09:30 that day is still outside. The next midnight moves the end to 10 May.
    m_clock->advance(std::chrono::hours(23));
    EXPECT_EQ(pending(), QStringList{"task-n-a"});
    m_clock->advance(std::chrono::hours(1) + 500ms);
    EXPECT_EQ(pending(), (QStringList{"task-n-a", "task-n-b"}));
}

TEST_F(TaskRemindersTest, AClockChangePlansAgainAndMovesTheMidnightReplan)
{
    setRows({due("a", "2025-05-10", "9:00")});
    m_reminders.start();
    m_clock->advance(500ms);
    EXPECT_TRUE(pending().isEmpty());

    // The clock is set ahead to 10:00 on 3 May.
    m_clock->jumpWall(std::chrono::hours(50));
    m_reminders.clockChanged();
    m_clock->advance(500ms);
    EXPECT_EQ(pending(), QStringList{"task-n-a"});

    // Midnight now comes fourteen hours on, not sixteen.
    setRows({due("a", "2025-05-10", "9:00"), due("b", "2025-05-10", "23:00")});
    // The clock reads one second past 10:00, so thirteen hours reach 23:00 and one more passes
    // midnight. The window then runs to 11 May and takes in 23:00 on the 10th, which the plan made
    // at 10:00 on 3 May could not.
    m_clock->advance(std::chrono::hours(13));
    EXPECT_EQ(pending(), QStringList{"task-n-a"});
    m_clock->advance(std::chrono::hours(1));
    EXPECT_EQ(pending(), (QStringList{"task-n-a", "task-n-b"}));
}

// The live scheduling: timers on virtual time, a watch on the same clock and
// a time zone the test can change.
class LiveSchedulingTest : public ::testing::Test {
protected:
    void SetUp() override { m_watch.start(); }

    ReminderRequest request(const QString &id, QDate date, QTime time)
    {
        return {id, date, time, QStringLiteral("Título ") + id, QStringLiteral("Nota")};
    }

    QStringList shown() const
    {
        QStringList keys;
        for (const auto &[key, notification] : m_notifications->shown) {
            keys.append(key);
        }
        return keys;
    }

    std::shared_ptr<test::ManualClock> m_clock =
        std::make_shared<test::ManualClock>(wall(kSaoPaulo, 2025, 5, 1, 8, 0));
    // Read through closures by the watch and the scheduling, so assigning it is how a test moves
    // the machine to another zone.
    QTimeZone m_zone = kSaoPaulo;
    ClockChangeWatch m_watch{m_clock, [this] { return m_zone.id(); }};
    std::shared_ptr<test::FakeDesktopNotifications> m_notifications =
        std::make_shared<test::FakeDesktopNotifications>();
    std::unique_ptr<ReminderScheduling> m_scheduling =
        ReminderScheduling::live(m_clock, m_notifications, m_watch, [this] { return m_zone; });
};

TEST_F(LiveSchedulingTest, AReminderShowsAtItsTimeOnceAndLeavesThePendingList)
{
    m_scheduling->add(request("task-a", QDate(2025, 5, 1), QTime(9, 30)));
    m_scheduling->add(request("task-b", QDate(2025, 5, 1), QTime(9, 0)));
    // Adding an id again replaces its reminder: task-b moves from 09:00 to 10:00 and counts once,
    // so two entries are pending.
    m_scheduling->add(request("task-b", QDate(2025, 5, 1), QTime(10, 0)));
    m_scheduling->add(request("task-c", QDate(2025, 5, 1), QTime(9, 45)));
    m_scheduling->remove({"task-c", "task-unknown"});
    EXPECT_EQ(m_scheduling->pendingIds().size(), 2);

    m_clock->advance(std::chrono::minutes(90) - 1ms);
    EXPECT_TRUE(shown().isEmpty());
    m_clock->advance(1ms);
    ASSERT_EQ(shown(), QStringList{"task-a"});
    EXPECT_EQ(m_notifications->shown.front().second, (DesktopNotification{"Título task-a", "Nota"}));
    EXPECT_EQ(m_scheduling->pendingIds(), QStringList{"task-b"});

    m_clock->advance(std::chrono::hours(3));
    EXPECT_EQ(shown(), (QStringList{"task-a", "task-b"}));
    EXPECT_TRUE(m_scheduling->pendingIds().isEmpty());
}

TEST_F(LiveSchedulingTest, ATimeThatHasPassedIsRefused)
{
    // The clock stands at exactly 08:00, so a time equal to now already counts as passed. An
    // invalid date is refused with the same error.
    EXPECT_THROW(m_scheduling->add(request("task-a", QDate(2025, 5, 1), QTime(8, 0))), ReminderError);
    EXPECT_THROW(m_scheduling->add(request("task-b", QDate(2025, 4, 30), QTime(9, 0))), ReminderError);
    EXPECT_THROW(m_scheduling->add(request("task-c", QDate(), QTime(9, 0))), ReminderError);
    EXPECT_TRUE(m_scheduling->pendingIds().isEmpty());
}

TEST_F(LiveSchedulingTest, TimersFollowTheWallClockWhenItIsSet)
{
    m_scheduling->add(request("task-a", QDate(2025, 5, 1), QTime(9, 30)));
    m_scheduling->add(request("task-b", QDate(2025, 5, 1), QTime(8, 40)));
    m_scheduling->add(request("task-c", QDate(2025, 5, 1), QTime(8, 30)));

    // Set an hour ahead: the next comparison of the clocks finds it, the two
    // reminders it skipped show at once, earliest first, and the other one
    // waits for the new 09:30.
    m_clock->jumpWall(std::chrono::hours(1));
    m_clock->advance(ClockChangeWatch::kCheckInterval);
    EXPECT_EQ(shown(), (QStringList{"task-c", "task-b"}));
    // The clock was set to 09:00, so the check interval and these 29 minutes together end at
    // 09:30. The sum relies on an interval of one minute.
    m_clock->advance(std::chrono::minutes(29) - 1ms);
    EXPECT_EQ(shown().size(), 2);
    m_clock->advance(1ms);
    EXPECT_EQ(shown().last(), "task-a");
}

TEST_F(LiveSchedulingTest, RemindersMissedWhileTheMachineSleptShowOnWaking)
{
    m_scheduling->add(request("task-a", QDate(2025, 5, 1), QTime(9, 30)));
    m_scheduling->add(request("task-b", QDate(2025, 5, 1), QTime(13, 0)));

    // Asleep for three hours: the wall clock moves, the monotonic one does not.
    m_clock->jumpWall(std::chrono::hours(3));
    // Makes the watch compare at once instead of at its next interval. It is 11:00, so task-b is
    // two hours away, not the five that lay ahead when it was added.
    m_watch.timeMoved();
    EXPECT_EQ(shown(), QStringList{"task-a"});
    m_clock->advance(std::chrono::hours(2));
    EXPECT_EQ(shown(), (QStringList{"task-a", "task-b"}));
}

TEST_F(LiveSchedulingTest, AReminderShowsAtItsClockTimeInTheZoneNowInForce)
{
    m_zone = kLisbon;
    m_clock->jumpWall(Millis(wall(kLisbon, 2025, 7, 1, 8, 0) - m_clock->wallMillis()));
    m_watch.timeMoved();
    m_scheduling->add(request("task-a", QDate(2025, 7, 1), QTime(9, 30)));

    // Flown to São Paulo, four hours behind: 09:30 there is 13:30 in Lisbon.
    m_zone = kSaoPaulo;
    // The watch finds the new zone at its check. Ninety minutes later it is past 09:30 in Lisbon
    // but only about 05:30 in São Paulo, so nothing may show. The last step leaves out the
    // interval already spent, to land on 13:30 Lisbon time exactly.
    m_clock->advance(ClockChangeWatch::kCheckInterval);
    m_clock->advance(std::chrono::minutes(90));
    EXPECT_TRUE(shown().isEmpty());
    m_clock->advance(std::chrono::hours(4) - ClockChangeWatch::kCheckInterval);
    EXPECT_EQ(shown(), QStringList{"task-a"});
}

} // namespace
} // namespace vx
