#pragma once

#include "platform/clock.h"
#include "service/task_row.h"
#include "stores/reminder_scheduling.h"
#include "stores/tasks_store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// One planned task notification.
struct TaskReminder {
    // "task-", the note id, "-", the block id.
    QString id;
    // In the calendar it was planned in.
    QDateTime fireDate;
    // The task's text.
    QString title;
    // The title of the task's note.
    QString body;

    bool operator==(const TaskReminder &) const = default;
};

// Keeps the pending task notifications equal to a planned list. Pending
// reminders of other features (ids without the "task-" prefix) are never
// touched.
class NotificationReminderCenter {
public:
    static inline const QString kPrefix = QStringLiteral("task-");

    explicit NotificationReminderCenter(std::shared_ptr<ReminderScheduling> scheduling)
        : m_scheduling(std::move(scheduling))
    {
    }

    // `reminders` is the complete list that should be pending from now on.
    void replaceTaskReminders(const QList<TaskReminder> &reminders);

private:
    std::shared_ptr<ReminderScheduling> m_scheduling;
};

// Turns the signed-in user's own open tasks that are due at a set time within
// the next seven days into notifications, and keeps them in step with the
// task rows, the signed-in user and the passing days. Main thread only.
class TaskReminders : public QObject {
    Q_OBJECT
public:
    static constexpr Millis kDebounce = 500ms;
    static constexpr qint64 kHorizonSeconds = 604'800;

    // `calendar` gives the time zone of the user's calendar; `me` the
    // signed-in user's id, when known.
    TaskReminders(TasksStore &store, std::shared_ptr<ReminderScheduling> scheduling,
                  std::function<QTimeZone()> calendar, std::shared_ptr<Clock> clock,
                  std::function<std::optional<QString>()> me, QObject *parent = nullptr);
    ~TaskReminders() override;

    // Starts following the rows, the user and the days, and plans once soon.
    // Nothing while already following.
    void start();
    // Stops following and withdraws every pending task reminder.
    void stop();
    // Plans now and hands the plan over.
    void reschedule();

    // The signed-in user changed; the application connects the session here.
    void userChanged();
    // The wall clock was set, the machine woke up or the time zone changed:
    // the plan and the day boundaries are worked out again.
    void clockChanged();

    // The reminders of the user's own open tasks whose fire time is after
    // `now` and at most kHorizonSeconds later, earliest first; tasks with the
    // same fire time keep the order of `rows`.
    static QList<TaskReminder> plan(const QList<TaskRow> &rows, const QDateTime &now, const QTimeZone &calendar,
                                    const std::optional<QString> &me);
    // The due day at the due time ("hours:minutes"), in `calendar`. Nothing
    // for a due date without a time and for texts that do not read.
    static std::optional<QDateTime> fireDate(const TaskDue &due, const QTimeZone &calendar);
    // A task nobody is assigned to is everybody's; otherwise it is the user's
    // when the user or the user's agent ("agent:" and the id) is assigned.
    static bool isMine(const TaskRow &row, const std::optional<QString> &me);

private:
    void schedule();
    void armMidnight();
    void disarm(int &timer);

    TasksStore &m_store;
    NotificationReminderCenter m_center;
    std::function<QTimeZone()> m_calendar;
    std::shared_ptr<Clock> m_clock;
    std::function<std::optional<QString>()> m_me;
    bool m_observing = false;
    // The debounced re-plan that is waiting.
    int m_pending = 0;
    // The re-plan at the next midnight, while observing.
    int m_midnight = 0;
    QMetaObject::Connection m_rowsConnection;
};

} // namespace vx
