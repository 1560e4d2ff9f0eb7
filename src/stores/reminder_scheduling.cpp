/*
 * Turns wall-clock dates and times into instants and shows a notification when each arrives. add()
 * resolves the reading through localInstant(), arms a clock timer and stores its handle with the
 * request in m_pending; the timer ends in fire(), which drops the entry and shows it. The request
 * is kept rather than the computed instant, so rearm() can resolve the same reading again after a
 * clock or zone change. An entry may leave m_pending only with its timer cancelled or spent.
 */
#include "stores/reminder_scheduling.h"

#include <QHash>
#include <QObject>

#include <algorithm>
#include <vector>

namespace vx {

namespace {

constexpr qint64 kDayMs = 86'400'000;

QDateTime utcAt(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Seconds ahead of UTC, daylight saving included and negative to the west; callers multiply by
// 1000 before mixing it with milliseconds.
int offsetAt(const QTimeZone &zone, qint64 msecs)
{
    return zone.offsetFromUtc(utcAt(msecs));
}

} // namespace

std::optional<QDateTime> localInstant(QDate date, QTime time, const QTimeZone &zone)
{
    if (!date.isValid() || !time.isValid() || !zone.isValid()) {
        return std::nullopt;
    }
    // The reading of the wall clock as if it were UTC; an instant shows it in
    // `zone` exactly when instant + offset(instant) equals it.
    const qint64 shown = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // No zone's offsets reach a day either way, so every transition that can
    // touch this reading lies within a day of it.
    QTimeZone::OffsetDataList transitions;
    if (zone.hasTransitions()) {
        transitions = zone.transitions(utcAt(shown - 2 * kDayMs), utcAt(shown + 2 * kDayMs));
    }
    // The offsets to try are the one in force at the start of the window and the one each
    // transition brings in; a zone without transitions leaves just the first.
    std::vector<int> offsets{offsetAt(zone, shown - 2 * kDayMs)};
    for (const QTimeZone::OffsetData &transition : transitions) {
        offsets.push_back(transition.offsetFromUtc);
    }

    std::optional<qint64> first;
    for (int offset : offsets) {
        const qint64 candidate = shown - qint64(offset) * 1000;
        // A candidate counts only if the offset in force at that instant is the one it was
        // computed with. When clocks go from +2 h to +1 h at 01:00 UTC, 02:30 gives 00:30 and
        // 01:30 UTC; both pass, and the earlier is kept.
        if (offsetAt(zone, candidate) == offset && (!first || candidate < *first)) {
            first = candidate;
        }
    }
    if (first) {
        return QDateTime::fromMSecsSinceEpoch(*first, zone);
    }
    // The reading falls in a gap: the clocks jump over it at a transition,
    // and the first instant after the gap is that transition itself.
    for (const QTimeZone::OffsetData &transition : transitions) {
        const qint64 at = transition.atUtc.toMSecsSinceEpoch();
        // One millisecond before the transition the old offset still holds. Going from +1 h to +2
        // h at 01:00 UTC, before is 02:00 and after is 03:00, so 02:30 lies in the gap and the
        // result is 01:00 UTC, shown as 03:00.
        const qint64 before = at + qint64(offsetAt(zone, at - 1)) * 1000;
        const qint64 after = at + qint64(transition.offsetFromUtc) * 1000;
        if (before <= shown && shown < after) {
            return QDateTime::fromMSecsSinceEpoch(at, zone);
        }
    }
    return std::nullopt;
}

namespace {

class ClockReminderScheduling final : public QObject, public ReminderScheduling {
public:
    ClockReminderScheduling(std::shared_ptr<Clock> clock, std::shared_ptr<DesktopNotifications> notifications,
                            ClockChangeWatch &watch, std::function<QTimeZone()> zone)
        : m_clock(std::move(clock)), m_notifications(std::move(notifications)), m_zone(std::move(zone))
    {
        connect(&watch, &ClockChangeWatch::changed, this, [this] { rearm(); });
    }

    ~ClockReminderScheduling() override
    {
        // The timer callbacks hold a bare this and the shared clock can outlive this object, so
        // timers still armed are cancelled here.
        for (const Entry &entry : std::as_const(m_pending)) {
            m_clock->unschedule(entry.timer);
        }
    }

    QStringList pendingIds() const override { return m_pending.keys(); }

    void add(const ReminderRequest &request) override
    {
        const auto due = localInstant(request.date, request.time, m_zone());
        if (!due) {
            throw ReminderError(QStringLiteral("%1 %2 does not exist")
                                    .arg(request.date.toString(Qt::ISODate), request.time.toString(Qt::ISODate)));
        }
        const qint64 delay = due->toMSecsSinceEpoch() - m_clock->wallMillis();
        if (delay <= 0) {
            throw ReminderError(QStringLiteral("%1 has passed").arg(due->toString(Qt::ISODate)));
        }
        // Comes after both checks, so a request that throws leaves an earlier reminder with the
        // same id pending. The old timer has to be cancelled first, since insert() would overwrite
        // its handle.
        remove({request.id});
        m_pending.insert(request.id, Entry{request, arm(request.id, delay)});
    }

    void remove(const QStringList &ids) override
    {
        for (const QString &id : ids) {
            if (auto found = m_pending.find(id); found != m_pending.end()) {
                m_clock->unschedule(found->timer);
                m_pending.erase(found);
            }
        }
    }

private:
    struct Entry {
        ReminderRequest request;
        int timer;
    };

    int arm(const QString &id, qint64 delay)
    {
        return m_clock->schedule(Millis(delay), [this, id] { fire(id); });
    }

    void fire(const QString &id)
    {
        const auto found = m_pending.constFind(id);
        if (found == m_pending.cend()) {
            return;
        }
        // Copied because the erase destroys the entry, and erased before show() so that the id is
        // no longer pending while the notification is shown.
        const ReminderRequest request = found->request;
        m_pending.erase(found);
        m_notifications->show(request.id, {request.title, request.body});
    }

    // Works every pending reminder's time out again in the zone now in force
    // and arms its timer afresh. Those whose time has passed show now, the
    // earliest first; a time that no longer exists drops the reminder.
    void rearm()
    {
        const QTimeZone zone = m_zone();
        const qint64 now = m_clock->wallMillis();
        // Due reminders are collected first and fired after the loop, as fire() erases from
        // m_pending and would invalidate the iterator.
        std::vector<std::pair<qint64, QString>> due;
        QStringList vanished;
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            m_clock->unschedule(it->timer);
            it->timer = 0;
            if (const auto at = localInstant(it->request.date, it->request.time, zone)) {
                due.emplace_back(at->toMSecsSinceEpoch(), it.key());
            } else {
                vanished.append(it.key());
            }
        }
        remove(vanished);
        std::sort(due.begin(), due.end());
        for (const auto &[at, id] : due) {
            // A reminder for 09:30 at +1 h is due at 08:30 UTC; after a move to -5 h it is due at
            // 14:30 UTC, so its timer runs six hours longer.
            if (at <= now) {
                fire(id);
            } else if (auto entry = m_pending.find(id); entry != m_pending.end()) {
                entry->timer = arm(id, at - now);
            }
        }
    }

    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<DesktopNotifications> m_notifications;
    std::function<QTimeZone()> m_zone;
    QHash<QString, Entry> m_pending;
};

} // namespace

std::unique_ptr<ReminderScheduling> ReminderScheduling::live(std::shared_ptr<Clock> clock,
                                                             std::shared_ptr<DesktopNotifications> notifications,
                                                             ClockChangeWatch &watch, std::function<QTimeZone()> zone)
{
    return std::make_unique<ClockReminderScheduling>(std::move(clock), std::move(notifications), watch,
                                                     std::move(zone));
}

} // namespace vx
