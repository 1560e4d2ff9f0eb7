#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vxs {

// Runs file writes on a thread of its own, one after the other in the order
// they were posted, so fsyncs never hold up the event loop that relays the
// pages' frames. Destroying the writer runs what is still queued first.
class DiskWriter {
public:
    DiskWriter();
    ~DiskWriter();
    DiskWriter(const DiskWriter &) = delete;
    DiskWriter &operator=(const DiskWriter &) = delete;

    // Queues `job` after every job posted before it.
    void post(std::function<void()> job);
    // Queues `job` and waits until it (and so everything before it) ran.
    void run(const std::function<void()> &job);
    // Waits until every job posted so far ran.
    void flush() { run([] {}); }

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vxs
