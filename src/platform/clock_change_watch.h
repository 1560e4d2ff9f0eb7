#pragma once

#include "platform/clock.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace vx {

// Notices when times worked out from the calendar stop being right: the wall
// clock was set, the machine slept (the monotonic clock stands still meanwhile,
// so both show up as the wall clock moving against it), or the time zone
// changed. Whatever arms timers for calendar times listens to changed() and
// arms them again.
class ClockChangeWatch : public QObject {
    Q_OBJECT
public:
    // How often the clocks are compared.
    static constexpr Millis kCheckInterval = 60s;
    // Drift below this is the wall clock being slewed, not set.
    static constexpr Millis kTolerance = 2s;

    // `zoneId` names the time zone in force (the system's, live).
    ClockChangeWatch(std::shared_ptr<Clock> clock, std::function<QByteArray()> zoneId, QObject *parent = nullptr);
    ~ClockChangeWatch() override;

    // Compares the clocks every kCheckInterval until stop().
    void start();
    void stop();
    // Compares them now.
    void check();
    // Something outside saw the time move (the machine woke up): tells the
    // listeners and starts comparing afresh from here.
    void timeMoved();

    // Watches the system's clocks and zone, and hears from logind when the
    // machine wakes up; already started.
    static std::unique_ptr<ClockChangeWatch> live(std::shared_ptr<Clock> clock);

signals:
    void changed();

private:
    void rememberNow();
    void armCheck();

    std::shared_ptr<Clock> m_clock;
    std::function<QByteArray()> m_zoneId;
    qint64 m_wallMinusMonotonic = 0;
    QByteArray m_zone;
    int m_timer = 0;
};

} // namespace vx
