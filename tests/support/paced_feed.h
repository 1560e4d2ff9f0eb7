#pragma once

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

namespace vx::test {

// Paces a fake device's own thread by the test instead of by a clock: the
// thread takes one credit per buffer it delivers and waits while there is
// none; the test tops the credits up as it waits for what the buffers bring
// (in the condition of `waitUntil`, which an empty feed wakes). The device
// thus never runs more than a top-up ahead of the test, and stays busy across
// whatever the test does next.
class PacedFeed {
public:
    // Raises the credits to at least `credits`; never lowers them.
    void topUp(int credits)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_credits >= credits) {
                return;
            }
            m_credits = credits;
        }
        m_changed.notify_all();
    }

    // Waits for a credit and takes it; false once the feed is closed.
    bool take()
    {
        std::unique_lock lock(m_mutex);
        if (m_credits == 0 && !m_closed) {
            // The test's wait looks again, and tops up, at once.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
        m_changed.wait(lock, [this] { return m_closed || m_credits > 0; });
        if (m_closed) {
            return false;
        }
        --m_credits;
        return true;
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_credits = 0;
    bool m_closed = false;
};

} // namespace vx::test
