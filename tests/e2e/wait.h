#pragma once

#include "support/run_task.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace vx::e2e {

// Runs the event loop until the task has finished, within a bound: these
// tests wait on real sockets and a real process.
template <typename T>
std::shared_ptr<vx::test::Started<T>> finish(QCoro::Task<T> task, int boundMs = 10000)
{
    auto started = vx::test::start(std::move(task));
    const QDeadlineTimer deadline(vx::test::slower(boundMs));
    while (!started->done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_TRUE(started->done()) << "still running after " << boundMs << " ms";
    return started;
}

using vx::test::waitUntil;

} // namespace vx::e2e
