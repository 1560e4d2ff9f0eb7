#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vx::test {

// Runs the event loop until `condition` holds, within a bound: for what
// happens for real, a window's rendering or a page in its render process.
template <typename Condition>
bool waitUntil(Condition condition, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace vx::test
