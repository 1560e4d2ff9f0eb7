#pragma once

// moc reads this header through the Qt classes that include it, and cannot
// parse the coroutine header; it needs nothing from it.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <cstddef>
#include <deque>
#include <memory>

namespace vx {

// Coroutines waiting for a main-thread object to change. A waiter re-checks
// what it waits for after every wake-up and waits again when it is not there
// yet. Owners wake every waiter once more from their destructor, after marking
// themselves finished, so that nobody stays suspended on a vanished object.
class WaitList {
public:
    WaitList() = default;
    WaitList(const WaitList &) = delete;
    WaitList &operator=(const WaitList &) = delete;
    ~WaitList() { *m_alive = false; }

    class Awaiter {
    public:
        explicit Awaiter(WaitList &list) : m_list(list) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { m_list.m_waiting.push_back(handle); }
        void await_resume() const noexcept {}

    private:
        WaitList &m_list;
    };

    Awaiter wait() { return Awaiter(*this); }

    // Resumes, in order, the coroutines that were waiting when it was called.
    // A resumed coroutine may destroy the owner and with it this list; the
    // owner's destructor then wakes the rest.
    void wakeAll()
    {
        const auto alive = m_alive;
        for (std::size_t count = m_waiting.size(); count > 0 && !m_waiting.empty(); --count) {
            const auto handle = m_waiting.front();
            m_waiting.pop_front();
            handle.resume();
            if (!*alive) {
                return;
            }
        }
    }

    std::size_t size() const { return m_waiting.size(); }

private:
    std::deque<std::coroutine_handle<>> m_waiting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
