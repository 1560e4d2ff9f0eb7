/*
 * Checks how tasks become reminders: whose task it is, the instant it fires, which ones fall
 * within the coming week, their names and order, and how a new plan replaces what is already
 * scheduled. The single rules are tested first through tables of cases, then plan(), which
 * combines them, and last the center that hands reminders to a scheduler, here a fake one. The
 * current time and the zone are passed in, so the machine's own clock and zone do not decide the
 * results.
 */
#include "stores/task_reminders.h"

#include "stores/fake_reminder_scheduling.h"
#include "stores/fake_tasks_api.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::taskRow;

const QTimeZone kSaoPaulo("America/Sao_Paulo");
const QTimeZone kLisbon("Europe/Lisbon");

// For a wall time that the zone skips or repeats, Qt chooses the instant. Expected instants around
// clock changes are therefore written with utc().
QDateTime at(const QTimeZone &zone, int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Date and time stay text, as fireDate() has to read them; no time means a task due on a day
// without an hour.
TaskRow due(const QString &noteId, const QString &blockId, const QString &date, std::optional<QString> time)
{
    TaskRow row = taskRow(noteId, blockId, QStringLiteral("tarefa ") + blockId);
    row.due = TaskDue{date, std::move(time)};
    return row;
}

// With no assignees a task is everybody's, even when no user is known. Once somebody is assigned,
// the user must be known and be among them, either by id or as "agent:" followed by the id. Ids
// are compared whole, so "u10" is not "u1".
TEST(TaskRemindersIsMine, AssigneesDecideWhoseTaskItIs)
{
    const struct {
        const char *name;
        QList<TaskAssignee> assignees;
        std::optional<QString> me;
        bool mine;
    } cases[] = {
        {"nobody assigned", {}, "u1", true},
        {"nobody assigned, nobody known", {}, std::nullopt, true},
        {"assigned, nobody known", {{"u1", "Ana"}}, std::nullopt, false},
        {"the user", {{"u2", "Rui"}, {"u1", "Ana"}}, "u1", true},
        {"the user's agent", {{"agent:u1", "Agente"}}, "u1", true},
        {"somebody else's agent", {{"agent:u2", "Agente"}}, "u1", false},
        {"other people only", {{"u2", "Rui"}, {std::nullopt, "Convidado"}}, "u1", false},
        {"an id that merely starts like the user's", {{"u10", "Outro"}}, "u1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRow row = taskRow("n", "b");
        row.assignees = c.assignees;
        EXPECT_EQ(TaskReminders::isMine(row, c.me), c.mine);
    }
}

// Leading zeros are optional in dates and times. Values out of range give nothing and do not roll
// over: 24:00 is not the next midnight, nor 30 February a day in March. "09:30:00" has three
// numbers and is refused, while "9:x:30" still reads as 9:30, since the part that is no number
// does not count.
TEST(TaskRemindersFireDate, ReadsHoursAndMinutesOnTheDueDay)
{
    const struct {
        const char *date;
        std::optional<QString> time;
        std::optional<QDateTime> fire;
    } cases[] = {
        {"2025-05-02", "9:30", at(kSaoPaulo, 2025, 5, 2, 9, 30)},
        {"2025-5-2", "09:05", at(kSaoPaulo, 2025, 5, 2, 9, 5)},
        {"2025-05-02", "0:0", at(kSaoPaulo, 2025, 5, 2, 0, 0)},
        {"2025-05-02", "23:59", at(kSaoPaulo, 2025, 5, 2, 23, 59)},
        {"2025-05-02", std::nullopt, std::nullopt},
        {"2025-05-02", "09:30:00", std::nullopt},
        {"2025-05-02", "9", std::nullopt},
        {"2025-05-02", "", std::nullopt},
        {"2025-05-02", "24:00", std::nullopt},
        {"2025-05-02", "9:60", std::nullopt},
        {"2025-05-02", "9:x:30", at(kSaoPaulo, 2025, 5, 2, 9, 30)},
        {"2025-02-30", "9:30", std::nullopt},
        {"2025-05", "9:30", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time.value_or("(none)").toStdString());
        EXPECT_EQ(TaskReminders::fireDate(TaskDue{c.date, c.time}, kSaoPaulo), c.fire);
    }
}

// In São Paulo 00:30 on 4 November 2018 did not exist, so it becomes 01:00 at -02, which is 03:00
// UTC, the same instant as the row after it. 23:30 on 16 February 2019 came twice, at 01:30 and
// 02:30 UTC, and the first is taken.
TEST(LocalInstant, SkippedTimesMoveToTheEndOfTheGapAndRepeatedTimesTakeTheFirst)
{
    const struct {
        const char *name;
        QTimeZone zone;
        QDate date;
        QTime time;
        QDateTime instant;
    } cases[] = {
        // São Paulo skipped from 00:00 to 01:00 on 4 November 2018 (-03 to -02).
        {"in a gap at midnight", kSaoPaulo, QDate(2018, 11, 4), QTime(0, 30), utc(2018, 11, 4, 3, 0)},
        {"just after that gap", kSaoPaulo, QDate(2018, 11, 4), QTime(1, 0), utc(2018, 11, 4, 3, 0)},
        {"before that gap", kSaoPaulo, QDate(2018, 11, 3), QTime(23, 59), utc(2018, 11, 4, 2, 59)},
        // ... and went back from 00:00 to 23:00 on 16/17 February 2019.
        {"repeated hour", kSaoPaulo, QDate(2019, 2, 16), QTime(23, 30), utc(2019, 2, 17, 1, 30)},
        {"after the repeated hour", kSaoPaulo, QDate(2019, 2, 17), QTime(0, 30), utc(2019, 2, 17, 3, 30)},
        // Lisbon skips 01:00-02:00 on 30 March 2025 (+00 to +01) and repeats
        // 01:00-02:00 on 26 October 2025.
        {"in a gap at night", kLisbon, QDate(2025, 3, 30), QTime(1, 30), utc(2025, 3, 30, 1, 0)},
        {"repeated hour at night", kLisbon, QDate(2025, 10, 26), QTime(1, 30), utc(2025, 10, 26, 0, 30)},
        {"ordinary time", kLisbon, QDate(2025, 7, 1), QTime(9, 30), utc(2025, 7, 1, 8, 30)},
        {"fixed offset", QTimeZone(-3 * 3600), QDate(2025, 7, 1), QTime(9, 30), utc(2025, 7, 1, 12, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto instant = localInstant(c.date, c.time, c.zone);
        ASSERT_TRUE(instant);
        // Compares the instants alone, so the zone in which the result is expressed does not
        // matter.
        EXPECT_EQ(instant->toMSecsSinceEpoch(), c.instant.toMSecsSinceEpoch())
            << instant->toUTC().toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(localInstant(QDate(), QTime(9, 0), kLisbon), std::nullopt);
    // A default QTime is invalid, not midnight, so it gives no instant.
    EXPECT_EQ(localInstant(QDate(2025, 7, 1), QTime(), kLisbon), std::nullopt);
}

// The window leaves out its start and includes its end: a task due exactly now is out, one due
// exactly seven days ahead is in. Only done tasks drop out by state; one being worked on is still
// planned.
TEST(TaskRemindersPlan, KeepsOpenTimedTasksOfMineWithinTheNextSevenDays)
{
    // 2025 has no daylight saving time in São Paulo.
    const QDateTime now = at(kSaoPaulo, 2025, 5, 1, 10, 0);
    const struct {
        const char *name;
        TaskRow row;
        bool planned;
    } cases[] = {
        {"tomorrow at 9:30", due("n", "b", "2025-05-02", "9:30"), true},
        {"exactly now", due("n", "b", "2025-05-01", "10:00"), false},
        {"a minute ago", due("n", "b", "2025-05-01", "9:59"), false},
        {"exactly seven days ahead", due("n", "b", "2025-05-08", "10:00"), true},
        {"a minute past seven days", due("n", "b", "2025-05-08", "10:01"), false},
        {"a date without a time", due("n", "b", "2025-05-02", std::nullopt), false},
        {"no due date", taskRow("n", "b"), false},
        {"done", [] { auto r = due("n", "b", "2025-05-02", "9:30"); r.state = TaskState::done; return r; }(), false},
        {"doing", [] { auto r = due("n", "b", "2025-05-02", "9:30"); r.state = TaskState::doing; return r; }(), true},
        {"somebody else's",
         [] { auto r = due("n", "b", "2025-05-02", "9:30"); r.assignees = {{"u2", "Rui"}}; return r; }(), false},
        {"my agent's",
         [] { auto r = due("n", "b", "2025-05-02", "9:30"); r.assignees = {{"agent:u1", "Agente"}}; return r; }(),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is planned alone, so the size of the result tells whether that row was kept.
        EXPECT_EQ(TaskReminders::plan({c.row}, now, kSaoPaulo, "u1").size(), c.planned ? 1 : 0);
    }

    // One second earlier, a task seven days and a second ahead is out.
    EXPECT_TRUE(TaskReminders::plan({due("n", "b", "2025-05-08", "10:00")}, now.addSecs(-1), kSaoPaulo, "u1").isEmpty());
}

TEST(TaskRemindersPlan, NamesEachReminderAfterItsTaskAndSortsThemStably)
{
    const QDateTime now = at(kSaoPaulo, 2025, 5, 1, 10, 0);
    TaskRow k3 = due("k3", "b7", "2025-05-03", "8:00");
    k3.text = "Pagar a conta";
    k3.note.title = "Casa";
    const QList<TaskRow> rows{
        k3,
        due("a", "1", "2025-05-02", "9:30"),
        due("b", "1", "2025-05-02", "9:30"),
        due("c", "1", "2025-05-01", "18:00"),
        due("a", "2", "2025-05-02", "09:30"),
    };
    const QList<TaskReminder> plan = TaskReminders::plan(rows, now, kSaoPaulo, std::nullopt);
    QStringList ids;
    for (const TaskReminder &reminder : plan) {
        ids.append(reminder.id);
    }
    // The order is by instant, and the three tasks at 9:30 keep the order they were given in: a-1,
    // b-1, a-2. Sorting ties by id would put a-2 before b-1. "9:30" and "09:30" are the same time,
    // and k3, given first, comes last because it is due a day later.
    EXPECT_EQ(ids, (QStringList{"task-c-1", "task-a-1", "task-b-1", "task-a-2", "task-k3-b7"}));
    EXPECT_EQ(plan.last(), (TaskReminder{"task-k3-b7", at(kSaoPaulo, 2025, 5, 3, 8, 0), "Pagar a conta", "Casa"}));
}

TEST(TaskRemindersPlan, ATimeInADaylightSavingGapFiresWhenTheGapEnds)
{
    const QDateTime now = at(kSaoPaulo, 2018, 11, 1, 12, 0);
    const QList<TaskReminder> plan = TaskReminders::plan(
        {due("n", "gap", "2018-11-04", "0:30"), due("n", "repeat", "2019-02-16", "23:30")}, now, kSaoPaulo, "u1");
    // The February task lies months beyond the seven days, so only the one in the gap remains.
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan.first().fireDate.toMSecsSinceEpoch(), utc(2018, 11, 4, 3, 0).toMSecsSinceEpoch());
    // The reminder carries the moved time, 01:00, and not the 00:30 written in the task.
    EXPECT_EQ(plan.first().fireDate.time(), QTime(1, 0));

    // Planned again from the day before, the repeated hour is within the window. The first 23:30,
    // still at -02, is 01:30 UTC on the 17th.
    const QList<TaskReminder> later = TaskReminders::plan({due("n", "repeat", "2019-02-16", "23:30")},
                                                          at(kSaoPaulo, 2019, 2, 15, 12, 0), kSaoPaulo, "u1");
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later.first().fireDate.toMSecsSinceEpoch(), utc(2019, 2, 17, 1, 30).toMSecsSinceEpoch());
}

// The seeds cover three fates: a task reminder no longer planned is removed, one still planned is
// added again under its id without being removed, and an id that does not start with "task-" is
// left alone.
TEST(NotificationReminderCenter, ReplacesOnlyTaskRemindersAndGoesOnPastARefusal)
{
    auto scheduling = std::make_shared<test::FakeReminderScheduling>();
    scheduling->seed("task-done-1");
    scheduling->seed("task-kept-1");
    scheduling->seed("invite-f2");
    scheduling->refused.insert("task-refused-1");
    NotificationReminderCenter center(scheduling);

    const QDateTime fire = at(kLisbon, 2025, 10, 26, 1, 30);
    center.replaceTaskReminders({
        {"task-kept-1", fire, "Ligar", "Casa"},
        {"task-refused-1", fire, "Recusada", "Casa"},
        {"task-new-1", fire.addSecs(3600), "Nova", "Trabalho"},
    });

    ASSERT_EQ(scheduling->removals.size(), 1);
    EXPECT_EQ(scheduling->removals.front(), QStringList{"task-done-1"});
    // The refused reminder counts as an attempt, and the one after it is still tried. It is
    // missing from the pending ids below.
    ASSERT_EQ(scheduling->added.size(), 3);
    // The scheduler gets the day and the wall time in the reminder's own zone, not an instant.
    EXPECT_EQ(scheduling->added.front(),
              (ReminderRequest{"task-kept-1", QDate(2025, 10, 26), QTime(1, 30), "Ligar", "Casa"}));
    EXPECT_EQ(scheduling->pendingIds(), (QStringList{"invite-f2", "task-kept-1", "task-new-1"}));

    // An empty plan clears the remaining task reminders and adds nothing, so the count of
    // additions stays at 3. The refused one was never pending and is not among the removals.
    center.replaceTaskReminders({});
    EXPECT_EQ(scheduling->removals.back(), (QStringList{"task-kept-1", "task-new-1"}));
    EXPECT_EQ(scheduling->added.size(), 3);
    EXPECT_EQ(scheduling->pendingIds(), QStringList{"invite-f2"});
}

} // namespace
} // namespace vx
