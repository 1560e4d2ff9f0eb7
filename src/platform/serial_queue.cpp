/*
 * Callers append work to m_work under m_mutex and signal m_wake; the worker thread in run() takes
 * it from the front, one piece at a time.
 */
#include "platform/serial_queue.h"

#include <pthread.h>

namespace vx {

SerialQueue::SerialQueue(std::string label) : m_label(std::move(label))
{
    m_thread = std::thread([this] { run(); });
    // Thread names are limited to 15 bytes: the label's last part.
    std::string name = m_label;
    if (const auto dot = name.rfind('.'); dot != std::string::npos) {
        name = name.substr(dot + 1);
    }
    pthread_setname_np(m_thread.native_handle(), name.substr(0, 15).c_str());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void SerialQueue::sync(const std::function<void()> &work)
{
    // Queuing from the worker itself would wait for work that only this thread can run, a
    // deadlock.
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        work();
        // The lock is held through notify_one: sync() cannot see `done` and destroy doneSignal
        // while it is still being signalled.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void SerialQueue::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_work.empty(); });
            // Empty after the wait means ending, so work queued before destruction still runs
            // first.
            if (m_work.empty()) {
                return;
            }
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        // Runs with m_mutex released, so the work may itself call async().
        work();
    }
}

} // namespace vx
