/*
 * Plans notifications for due tasks and hands them to the scheduler. Row changes, a new user, a
 * changed clock and the passing of midnight lead to schedule(), whose delayed timer runs
 * reschedule(); that reads rows, time, zone and user afresh, and plan() filters and sorts them for
 * replaceTaskReminders(). These triggers have no effect before start() or after stop(). m_pending
 * and m_midnight hold timer handles, with 0 for none, which disarm() relies on.
 */
#include "stores/task_reminders.h"

#include "platform/logging.h"
#include "platform/number_text.h"
#include "service/task_grouping.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace vx {

void NotificationReminderCenter::replaceTaskReminders(const QList<TaskReminder> &reminders)
{
    QSet<QString> planned;
    for (const TaskReminder &reminder : reminders) {
        planned.insert(reminder.id);
    }
    QStringList stale;
    for (const QString &id : m_scheduling->pendingIds()) {
        if (id.startsWith(kPrefix) && !planned.contains(id)) {
            stale.append(id);
        }
    }
    m_scheduling->remove(stale);

    for (const TaskReminder &reminder : reminders) {
        // The notification keeps the wall-clock reading of its fire time, the
        // way an alarm does.
        const QTime time(reminder.fireDate.time().hour(), reminder.fireDate.time().minute());
        // Caught inside the loop, so a reminder that can no longer be set, say because its minute
        // has just passed, is logged and the rest are still added.
        try {
            m_scheduling->add({reminder.id, reminder.fireDate.date(), time, reminder.title, reminder.body});
        } catch (const ReminderError &error) {
            qCCritical(lcReminders).noquote() << QStringLiteral("lembrete: %1").arg(error.describe());
        }
    }
}

namespace {

const QString kAgentPrefix = QStringLiteral("agent:");

} // namespace

bool TaskReminders::isMine(const TaskRow &row, const std::optional<QString> &me)
{
    if (row.assignees.isEmpty()) {
        return true;
    }
    // Checked after the empty list, so unassigned tasks count even when no user is known.
    if (!me) {
        return false;
    }
    const QString agent = kAgentPrefix + *me;
    return std::any_of(row.assignees.cbegin(), row.assignees.cend(), [&](const TaskAssignee &assignee) {
        return assignee.id && (*assignee.id == *me || *assignee.id == agent);
    });
}

std::optional<QDateTime> TaskReminders::fireDate(const TaskDue &due, const QTimeZone &calendar)
{
    const auto day = TaskGrouping::day(due.date, calendar);
    if (!day || !due.time) {
        return std::nullopt;
    }
    QList<qint64> numbers;
    for (QStringView piece : QStringView(*due.time).split(u':', Qt::SkipEmptyParts)) {
        if (auto number = parseInteger(piece, true)) {
            numbers.append(*number);
        }
    }
    // The text "9:30" gives 9 and 30; a lone "9" or a third number, as in "9:30:15", gives
    // nothing.
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    const qint64 hours = numbers[0];
    const qint64 minutes = numbers[1];
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
        return std::nullopt;
    }
    return localInstant(day->date(), QTime(int(hours), int(minutes)), calendar);
}

QList<TaskReminder> TaskReminders::plan(const QList<TaskRow> &rows, const QDateTime &now, const QTimeZone &calendar,
                                        const std::optional<QString> &me)
{
    const qint64 from = now.toMSecsSinceEpoch();
    const qint64 horizon = from + kHorizonSeconds * 1000;
    QList<TaskReminder> reminders;
    for (const TaskRow &row : rows) {
        if (row.state == TaskState::done || !isMine(row, me) || !row.due) {
            continue;
        }
        const auto fire = fireDate(*row.due, calendar);
        if (!fire) {
            continue;
        }
        const qint64 at = fire->toMSecsSinceEpoch();
        // The window leaves out now itself and includes the horizon, 604,800,000 ms later. A delay
        // of zero would be refused by add(), and a task due one millisecond past the horizon waits
        // for a later plan.
        if (at <= from || at > horizon) {
            continue;
        }
        reminders.append({NotificationReminderCenter::kPrefix + row.noteId + u'-' + row.blockId, *fire, row.text,
                          row.note.title});
    }
    std::stable_sort(reminders.begin(), reminders.end(), [](const TaskReminder &a, const TaskReminder &b) {
        return a.fireDate.toMSecsSinceEpoch() < b.fireDate.toMSecsSinceEpoch();
    });
    return reminders;
}

TaskReminders::TaskReminders(TasksStore &store, std::shared_ptr<ReminderScheduling> scheduling,
                             std::function<QTimeZone()> calendar, std::shared_ptr<Clock> clock,
                             std::function<std::optional<QString>()> me, QObject *parent)
    : QObject(parent), m_store(store), m_center(std::move(scheduling)), m_calendar(std::move(calendar)),
      m_clock(std::move(clock)), m_me(std::move(me))
{
}

TaskReminders::~TaskReminders()
{
    // Both callbacks hold a bare this, so they must not outlive the object. Reminders already
    // handed over are not withdrawn here, as they are in stop().
    disarm(m_pending);
    disarm(m_midnight);
}

void TaskReminders::disarm(int &timer)
{
    if (timer != 0) {
        m_clock->unschedule(timer);
        timer = 0;
    }
}

void TaskReminders::start()
{
    if (m_observing) {
        return;
    }
    m_observing = true;
    m_rowsConnection = connect(&m_store, &TasksStore::rowsChanged, this, &TaskReminders::schedule);
    armMidnight();
    schedule();
}

void TaskReminders::stop()
{
    m_observing = false;
    disconnect(m_rowsConnection);
    // Cancelled before the list is emptied, or a waiting re-plan would fill it again.
    disarm(m_pending);
    disarm(m_midnight);
    m_center.replaceTaskReminders({});
}

void TaskReminders::userChanged()
{
    if (m_observing) {
        schedule();
    }
}

void TaskReminders::clockChanged()
{
    if (m_observing) {
        // The midnight delay was measured from the old wall clock or zone, so it has to be
        // measured again.
        armMidnight();
        schedule();
    }
}

void TaskReminders::schedule()
{
    // Each call restarts the 500 ms wait: calls at 0, 200 and 400 ms lead to one plan at 900 ms.
    disarm(m_pending);
    m_pending = m_clock->schedule(kDebounce, [this] {
        m_pending = 0;
        reschedule();
    });
}

// Tasks enter the seven days ahead as days pass, not only when the rows
// change, so the plan is made again at every local midnight.
void TaskReminders::armMidnight()
{
    disarm(m_midnight);
    const QTimeZone zone = m_calendar();
    const qint64 now = m_clock->wallMillis();
    // Uses startOfDay() instead of adding 24 hours, because a clock change can make a day 23 or 25
    // hours long or skip midnight itself. At 23:59:30 on an ordinary day the timer gets 30,000 ms.
    const QDateTime next = QDateTime::fromMSecsSinceEpoch(now, zone).date().addDays(1).startOfDay(zone);
    if (!next.isValid()) {
        return;
    }
    m_midnight = m_clock->schedule(Millis(next.toMSecsSinceEpoch() - now), [this] {
        m_midnight = 0;
        armMidnight();
        schedule();
    });
}

void TaskReminders::reschedule()
{
    // Read once, so that now and the due times are worked out in the same zone.
    const QTimeZone zone = m_calendar();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock->wallMillis(), zone);
    m_center.replaceTaskReminders(plan(m_store.rows(), now, zone, m_me()));
}

} // namespace vx
