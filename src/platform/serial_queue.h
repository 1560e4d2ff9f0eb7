#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vx {

// One worker thread that runs submitted work in order, the audio code's
// private queue. `async` returns at once; `sync` waits until the work (and
// everything submitted before it) has run. Destroying the queue runs what is
// still queued, then ends the thread.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> work);
    // Runs inline when called from the queue's own thread.
    void sync(const std::function<void()> &work);
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    const std::string &label() const { return m_label; }

private:
    void run();

    std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace vx
