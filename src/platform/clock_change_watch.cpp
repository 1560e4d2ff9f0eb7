/*
 * Detects jumps of calendar time by comparing the wall clock minus the monotonic clock, and the
 * time zone, with values remembered earlier. A chain of one-shot timers repeats the check, and a
 * jump goes through timeMoved(), which takes new reference values before emitting changed(). The
 * live variant also calls it when logind reports a wake-up.
 */
#include "platform/clock_change_watch.h"

#include <QDBusConnection>
#include <QTimeZone>

#include <cstdlib>

namespace vx {

ClockChangeWatch::ClockChangeWatch(std::shared_ptr<Clock> clock, std::function<QByteArray()> zoneId, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_zoneId(std::move(zoneId))
{
    rememberNow();
}

ClockChangeWatch::~ClockChangeWatch()
{
    stop();
}

void ClockChangeWatch::rememberNow()
{
    m_wallMinusMonotonic = m_clock->wallMillis() - m_clock->now().count();
    m_zone = m_zoneId();
}

void ClockChangeWatch::start()
{
    if (m_timer == 0) {
        rememberNow();
        armCheck();
    }
}

void ClockChangeWatch::stop()
{
    if (m_timer != 0) {
        m_clock->unschedule(m_timer);
        m_timer = 0;
    }
}

void ClockChangeWatch::armCheck()
{
    m_timer = m_clock->schedule(kCheckInterval, [this] {
        m_timer = 0;
        // Armed before the check, since a listener of changed() may call stop(); arming afterwards
        // would undo that.
        armCheck();
        check();
    });
}

void ClockChangeWatch::check()
{
    const qint64 wallMinusMonotonic = m_clock->wallMillis() - m_clock->now().count();
    // The reference stays put while the drift is small, so slewing adds up: four steps of 500 ms
    // reach the 2 s tolerance and count as a move.
    const bool clockMoved = std::llabs(wallMinusMonotonic - m_wallMinusMonotonic) >= kTolerance.count();
    const bool zoneChanged = m_zoneId() != m_zone;
    if (clockMoved || zoneChanged) {
        timeMoved();
    }
}

void ClockChangeWatch::timeMoved()
{
    rememberNow();
    emit changed();
}

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");

// logind announces sleep with PrepareForSleep(true) and the wake-up with
// PrepareForSleep(false).
class SystemClockChangeWatch final : public ClockChangeWatch {
    Q_OBJECT
public:
    explicit SystemClockChangeWatch(std::shared_ptr<Clock> clock)
        : ClockChangeWatch(std::move(clock), [] { return QTimeZone::systemTimeZoneId(); })
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected()) {
            bus.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
        }
        start();
    }

private slots:
    // The live clock's now() counts time asleep, so a suspend leaves the compared difference
    // unchanged and this signal is what reports it.
    void prepareForSleep(bool sleeping)
    {
        if (!sleeping) {
            timeMoved();
        }
    }
};

} // namespace

std::unique_ptr<ClockChangeWatch> ClockChangeWatch::live(std::shared_ptr<Clock> clock)
{
    return std::make_unique<SystemClockChangeWatch>(std::move(clock));
}

} // namespace vx

#include "clock_change_watch.moc"
