#pragma once

#include "support/slowdown.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vx::test {

// Runs the event loop until `condition` holds, within a bound (stretched by
// VX_TEST_SLOWDOWN); false when the bound ran out first. Only for waits on
// something real (a socket, another process, a web page): timers in tests run
// on the manual clock.
template <typename Condition>
bool waitUntil(Condition condition, int boundMs = 10000)
{
    const QDeadlineTimer deadline(slower(boundMs));
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace vx::test
