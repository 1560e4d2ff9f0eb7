#pragma once

#include "platform/clock.h"

#include <map>

namespace vx::test {

// Virtual time. Nothing happens until advance(): it moves time forward and
// runs every callback that falls due, in time order (ties in the order they
// were scheduled), including callbacks scheduled by others while advancing.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 wallStartMillis = 1'700'000'000'000) : m_wallStart(wallStartMillis) {}

    Millis now() const override { return m_now; }
    qint64 wallMillis() const override { return m_wallStart + m_now.count(); }

    int schedule(Millis delay, std::function<void()> callback) override;
    void unschedule(int id) override;

    void advance(Millis duration);
    // Runs what is due now without moving time.
    void runDue() { advance(Millis(0)); }
    // Moves the wall clock without moving monotonic time (a clock change).
    void jumpWall(Millis offset) { m_wallStart += offset.count(); }

    std::size_t pendingCount() const { return m_pending.size(); }
    // Time until the next callback, if any.
    std::optional<Millis> nextDue() const;

private:
    struct Entry {
        Millis due;
        int id;
        std::function<void()> callback;
    };
    Millis m_now{0};
    qint64 m_wallStart;
    int m_nextId = 1;
    std::map<std::pair<qint64, int>, Entry> m_pending; // (due, id) -> entry
};

} // namespace vx::test
