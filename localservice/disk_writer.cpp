/*
 * A single worker thread takes jobs from a queue; the mutex guards the queue and the stop flag and
 * is free while a job runs.
 */
#include "disk_writer.h"

namespace vxs {

// m_thread is declared last, so the mutex and the queue exist before loop() uses them.
DiskWriter::DiskWriter() : m_thread([this] { loop(); }) {}

DiskWriter::~DiskWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DiskWriter::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DiskWriter::run(const std::function<void()> &job)
{
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    // The references to locals hold because this call outlasts the job; called from within a job,
    // it would wait forever.
    post([&] {
        job();
        const std::lock_guard lock(doneMutex);
        done = true;
        // Notified under the lock, so that the waiter cannot return and destroy doneWake during
        // the call.
        doneWake.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

void DiskWriter::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace vxs
