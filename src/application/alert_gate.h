#pragma once

#include "platform/clock.h"

#include <QString>

#include <optional>

namespace vx {

// Keeps an error message the user has just dismissed from coming straight
// back: the same message is held back until 10 s after its dismissal, any
// other message passes at once. Showing a message leaves the gate as it is.
class AlertGate {
public:
    static constexpr Millis kQuietPeriod = 10s;

    struct Dismissal {
        QString message;
        Millis at;
    };

    explicit AlertGate(const Clock &clock) : m_clock(clock) {}

    // Whether `message` may be shown now.
    bool allows(const QString &message) const;
    // The user dismissed `message` at `at` (monotonic clock time).
    void dismissed(const QString &message, Millis at) { m_last = Dismissal{message, at}; }

    const std::optional<Dismissal> &last() const { return m_last; }

private:
    const Clock &m_clock;
    std::optional<Dismissal> m_last;
};

} // namespace vx
