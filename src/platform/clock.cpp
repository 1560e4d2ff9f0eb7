/*
 * Provides the live clock, built on Qt timers and the boot-time clock, and the two kinds of
 * coroutine sleep that rest on schedule(). A suspended sleeper is resumed by its timer callback,
 * or earlier by a cancellation or wake(); these paths clear the timer id before resuming, so that
 * 0 means no timer is pending. The live timers need a running event loop on the thread that
 * scheduled them.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QTimer>

#include <map>

#include <time.h>

namespace vx {

// A token cancelled beforehand skips the suspension, and the sleep gives false because m_completed
// was never set.
bool SleepAwaiter::await_ready() const noexcept
{
    return m_token.isCancelled();
}

void SleepAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_timer = m_clock.schedule(m_duration, [this, handle] {
        m_timer = 0;
        m_token.unregister(m_registration);
        m_completed = true;
        // Resuming comes last: the coroutine may run on and destroy this awaiter, so no member may
        // be touched afterwards.
        handle.resume();
    });
    m_registration = m_token.onCancel([this, handle] {
        if (m_timer == 0) {
            return;
        }
        m_clock.unschedule(m_timer);
        m_timer = 0;
        m_completed = false;
        handle.resume();
    });
}

void Waker::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    Waker &waker = m_waker;
    // A timer callback ends only the sleep it was armed for: one armed as generation 4 wakes
    // nobody once a new sleep has made it 5.
    const quint64 generation = ++waker.m_generation;
    waker.m_continuation = handle;
    if (waker.m_timer != 0) {
        waker.m_clock.unschedule(waker.m_timer);
    }
    waker.m_timer = waker.m_clock.schedule(m_duration, [&waker, generation] {
        waker.m_timer = 0;
        if (waker.m_generation == generation) {
            waker.wake();
        }
    });
}

Waker::~Waker()
{
    if (m_timer != 0) {
        m_clock.unschedule(m_timer);
    }
}

void Waker::wake()
{
    if (m_timer != 0) {
        m_clock.unschedule(m_timer);
        m_timer = 0;
    }
    // The handle is cleared before resuming, because the coroutine may sleep again at once and
    // store a new one here.
    if (auto continuation = std::exchange(m_continuation, nullptr)) {
        continuation.resume();
    }
}

namespace {

class LiveClock final : public Clock {
public:
    LiveClock() : m_origin(bootTime()) {}
    // A timer still pending would fire into a clock that is gone.
    ~LiveClock() override
    {
        for (auto &[id, entry] : m_timers) {
            delete entry.timer;
        }
    }
    LiveClock(const LiveClock &) = delete;
    LiveClock &operator=(const LiveClock &) = delete;

    // Counts the time the computer slept, so that a deadline taken before a
    // suspend has passed after a long one.
    Millis now() const override { return bootTime() - m_origin; }
    qint64 wallMillis() const override { return QDateTime::currentMSecsSinceEpoch(); }

    int schedule(Millis delay, std::function<void()> callback) override
    {
        const int id = m_nextId++;
        auto *timer = new QTimer();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id] {
            auto found = m_timers.find(id);
            if (found == m_timers.end()) {
                return;
            }
            // The entry leaves the map before the callback runs, as that may itself schedule or
            // unschedule; the timer is deleted later because its own signal is still being
            // delivered.
            auto entry = std::move(found->second);
            m_timers.erase(found);
            entry.timer->deleteLater();
            entry.callback();
        });
        m_timers.emplace(id, Entry{timer, std::move(callback)});
        timer->start(std::max<qint64>(0, delay.count()));
        return id;
    }

    void unschedule(int id) override
    {
        auto found = m_timers.find(id);
        if (found == m_timers.end()) {
            return;
        }
        found->second.timer->stop();
        found->second.timer->deleteLater();
        m_timers.erase(found);
    }

private:
    struct Entry {
        QTimer *timer;
        std::function<void()> callback;
    };
    static Millis bootTime()
    {
        timespec spec{};
        clock_gettime(CLOCK_BOOTTIME, &spec);
        // Nanoseconds are cut to whole milliseconds: 12 s and 345,678,901 ns give 12,345.
        return Millis(static_cast<qint64>(spec.tv_sec) * 1000 + spec.tv_nsec / 1'000'000);
    }

    Millis m_origin;
    std::map<int, Entry> m_timers;
    int m_nextId = 1;
};

} // namespace

std::shared_ptr<Clock> Clock::live()
{
    return std::make_shared<LiveClock>();
}

} // namespace vx
