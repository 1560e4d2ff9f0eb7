#pragma once

#include "platform/cancel.h"

#include <QtGlobal>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace vx {

using Millis = std::chrono::milliseconds;
using namespace std::chrono_literals;

class Clock;

// What `co_await clock.sleep(d, token)` waits on. Resumes with true when the
// whole duration ran out and false when the token cancelled it first.
class SleepAwaiter {
public:
    SleepAwaiter(Clock &clock, Millis duration, CancelToken token)
        : m_clock(clock), m_duration(duration), m_token(std::move(token)) {}

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return m_completed; }

private:
    Clock &m_clock;
    Millis m_duration;
    CancelToken m_token;
    bool m_completed = false;
    int m_timer = 0;
    int m_registration = 0;
};

// Time as the application sees it: a monotonic clock for durations, the wall
// clock for timestamps, and cancellable sleeps. Every wait in the application
// goes through one of these so that tests run on virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time since an arbitrary origin.
    virtual Millis now() const = 0;
    // Wall-clock milliseconds since 1970.
    virtual qint64 wallMillis() const = 0;

    // Runs `callback` once, `delay` from now, unless unscheduled first. Callbacks
    // run on the main thread. Returns an id for unschedule(), never 0.
    virtual int schedule(Millis delay, std::function<void()> callback) = 0;
    virtual void unschedule(int id) = 0;

    SleepAwaiter sleep(Millis duration, CancelToken token = {}) { return {*this, duration, std::move(token)}; }

    static std::shared_ptr<Clock> live();
};

// A sleep that another party can end early. One sleeper at a time; a
// generation counter keeps the timer of an earlier sleep from ending a later
// one. Destroying the waker leaves a pending sleeper suspended: owners stop
// their loops (and wake) before they go away.
class Waker {
public:
    explicit Waker(Clock &clock) : m_clock(clock) {}
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;

    class Awaiter {
    public:
        Awaiter(Waker &waker, Millis duration) : m_waker(waker), m_duration(duration) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}

    private:
        Waker &m_waker;
        Millis m_duration;
    };

    // Returns after `duration`, or as soon as wake() is called.
    Awaiter sleep(Millis duration) { return {*this, duration}; }
    // Ends the sleep in progress at once; nothing when nobody sleeps.
    void wake();

    bool isSleeping() const { return static_cast<bool>(m_continuation); }
    quint64 generation() const { return m_generation; }

private:
    Clock &m_clock;
    std::coroutine_handle<> m_continuation;
    quint64 m_generation = 0;
    int m_timer = 0;
};

} // namespace vx
