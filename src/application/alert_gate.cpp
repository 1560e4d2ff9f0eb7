/*
 * Compares a message with the last dismissal; at exactly kQuietPeriod it passes again.
 */
#include "application/alert_gate.h"

namespace vx {

bool AlertGate::allows(const QString &message) const
{
    if (!m_last || m_last->message != message) {
        return true;
    }
    return m_clock.now() - m_last->at >= kQuietPeriod;
}

} // namespace vx
