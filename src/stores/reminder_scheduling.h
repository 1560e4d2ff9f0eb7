#pragma once

#include "platform/clock.h"
#include "platform/clock_change_watch.h"
#include "platform/desktop_notifications.h"
#include "platform/error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The instant at which the clocks of `zone` show `time` on `date`. A time that
// a clock change skips gives the first instant after the gap (02:30 in a gap
// from 02:00 to 03:00 gives 03:00); a time that occurs twice gives its first
// occurrence. Nothing for an invalid date, time or zone.
std::optional<QDateTime> localInstant(QDate date, QTime time, const QTimeZone &zone);

// A notification to show at a set time of a set day.
struct ReminderRequest {
    // Names the reminder: adding one with an id already pending replaces it.
    QString id;
    // When it shows: the day and time of day as the clocks of the time zone
    // in force show them, so a reminder set for 09:30 shows at 09:30 also
    // after the zone changed.
    QDate date;
    QTime time;
    QString title;
    QString body;

    bool operator==(const ReminderRequest &) const = default;
};

class ReminderError : public Error {
public:
    explicit ReminderError(QString message) : m_message(std::move(message)) {}
    QString describe() const override { return m_message; }

private:
    QString m_message;
};

// Notifications that wait for their time. A reminder is pending from add()
// until it shows or is removed.
class ReminderScheduling {
public:
    virtual ~ReminderScheduling() = default;

    // The ids of the pending reminders, in no particular order.
    virtual QStringList pendingIds() const = 0;
    // Throws ReminderError when the reminder cannot be set (its time does not
    // exist or has passed).
    virtual void add(const ReminderRequest &request) = 0;
    // Ids that are not pending are passed over.
    virtual void remove(const QStringList &ids) = 0;

    // Desktop notifications have no schedule of their own, so the pending
    // reminders live in this process: a timer on `clock` for each, shown
    // through `notifications` when it runs out. The timers are armed again
    // whenever `watch` sees the clock set, the machine wake up or the zone
    // change; a reminder whose time passed meanwhile (while the machine
    // slept, say) shows at once. `zone` gives the time zone in force.
    static std::unique_ptr<ReminderScheduling> live(std::shared_ptr<Clock> clock,
                                                    std::shared_ptr<DesktopNotifications> notifications,
                                                    ClockChangeWatch &watch,
                                                    std::function<QTimeZone()> zone = systemZone);

    static QTimeZone systemZone() { return QTimeZone::systemTimeZone(); }
};

} // namespace vx
