/*
 * Moves a window's frame towards a target with a spring, one step per display link firing. If no
 * firing has come when the watchdog ends, timers on the clock take over. Both sources lead to
 * step(), which advances the state, sets the frame and, once settled, stops everything and runs
 * the completion. The window is held weakly, so its end also ends the animation.
 */
#include "notewindow/frame_spring.h"

#include <cmath>

namespace vx {

namespace {

constexpr double kFallbackRate = 60; // firings per second

Rect rectOf(const std::array<double, 4> &v)
{
    return {v[0], v[1], v[2], v[3]};
}

std::array<double, 4> arrayOf(const Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

} // namespace

FrameSpring::FrameSpring(Clock &clock) : m_clock(clock) {}

FrameSpring::~FrameSpring()
{
    stop();
}

Rect FrameSpring::value() const
{
    return rectOf(m_state.value);
}

Rect FrameSpring::velocity() const
{
    return rectOf(m_state.velocity);
}

Rect FrameSpring::target() const
{
    return rectOf(m_state.target);
}

double FrameSpring::nowSeconds() const
{
    return static_cast<double>(m_clock.now().count()) / 1000.0;
}

void FrameSpring::animate(const std::shared_ptr<SpringWindow> &window, const Rect &rect, const SpringSpec &spec,
                          std::function<void()> completion)
{
    const bool wasRunning = isRunning();
    const auto current = m_window.lock();
    // A new target for the same window in mid-flight keeps value and velocity, so the motion bends
    // without a jump. Otherwise it starts at rest from the window's present frame.
    if (!wasRunning || !current || current != window) {
        m_state.value = arrayOf(window->frame());
        m_state.velocity.fill(0);
    }
    m_window = window;
    m_spec = spec;
    m_state.target = arrayOf(rect);
    // Replaces the completion of an animation still running, which is then never called.
    m_completion = std::move(completion);
    if (!wasRunning) {
        startClock();
    }
}

void FrameSpring::startClock()
{
    m_running = true;
    m_last.reset();
    if (const auto window = m_window.lock()) {
        m_link = window->displayLink([this](double now) { step(now); });
    }
    // A window without a display link waits out the same watchdog as one
    // whose link never fires.
    m_watchdog = m_clock.schedule(kLinkWatchdog, [this] {
        m_watchdog = 0;
        // The first step sets m_last, so an empty one means that the link has not fired.
        if (!m_last) {
            switchToFallback();
        }
    });
}

void FrameSpring::switchToFallback()
{
    m_link.reset();
    m_fallbackStart = m_clock.now();
    m_fallbackFirings = 0;
    scheduleFallbackFiring();
}

void FrameSpring::scheduleFallbackFiring()
{
    // Firings at whole milliseconds that average out to exactly 1/60 s.
    ++m_fallbackFirings;
    // Counted from the start, not from the previous firing, so rounding does not add up: the
    // firings fall at 17, 33 and 50 ms.
    const Millis due = m_fallbackStart +
        Millis(std::llround(static_cast<double>(m_fallbackFirings) * 1000.0 / kFallbackRate));
    m_fallbackTimer = m_clock.schedule(due - m_clock.now(), [this] {
        m_fallbackTimer = 0;
        // Scheduled before the step, so that a step that settles can cancel it through stop().
        scheduleFallbackFiring();
        step(nowSeconds());
    });
}

void FrameSpring::stop()
{
    m_running = false;
    m_link.reset();
    if (m_watchdog) {
        m_clock.unschedule(m_watchdog);
        m_watchdog = 0;
    }
    if (m_fallbackTimer) {
        m_clock.unschedule(m_fallbackTimer);
        m_fallbackTimer = 0;
    }
    // Stopping early drops the completion without calling it.
    m_completion = nullptr;
}

void FrameSpring::step(double now)
{
    if (!m_running) {
        return;
    }
    const auto window = m_window.lock();
    if (!window) {
        stop();
        return;
    }
    const double h = m_last ? spring::subStep(*m_last, now) : spring::subStep(0, now);
    m_last = now;
    const bool settled = m_state.advance(m_spec, h);
    window->setFrame(value());
    if (settled) {
        // The completion may start the next animation on this same spring.
        auto completion = std::move(m_completion);
        // Stopping comes before the completion, so that an animate() call made there finds the
        // spring idle and starts the clock anew. It also clears m_completion, hence the move
        // above.
        stop();
        if (completion) {
            completion();
        }
    }
}

} // namespace vx
