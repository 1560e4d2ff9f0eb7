#pragma once

#include "platform/geometry.h"
#include "platform/clock.h"
#include "style/spring.h"

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// A refresh-paced clock; it ticks until it is destroyed.
class DisplayLink {
public:
    virtual ~DisplayLink() = default;
};

// The window a frame spring moves, as the spring sees it.
class SpringWindow {
public:
    virtual ~SpringWindow() = default;

    // Screen points, y up.
    virtual Rect frame() const = 0;
    // Moves and resizes the window and shows the result at once.
    virtual void setFrame(const Rect &frame) = 0;
    // A display link that calls `tick` with the current time (seconds on the
    // clock the spring was given) once per refresh of the window's screen; none
    // when the window has no display to pace it.
    virtual std::unique_ptr<DisplayLink> displayLink(std::function<void(double now)> tick) = 0;
};

// Animates the frame of one sticky window (position and size together) on a
// spring that it integrates itself, one refresh at a time. A new target given
// while it runs bends the motion without a jump in speed. When no refresh
// arrives within 0.1 s of starting, a 1/60 s timer drives it instead for the
// rest of the run.
class FrameSpring {
public:
    static constexpr SpringSpec kDefaultSpec{0.36, 1.0};
    static constexpr Millis kLinkWatchdog{100};

    explicit FrameSpring(Clock &clock);
    ~FrameSpring();
    FrameSpring(const FrameSpring &) = delete;
    FrameSpring &operator=(const FrameSpring &) = delete;

    // Starts, or retargets, the animation of `window` towards `rect`.
    // `completion` runs once when the window has come to rest exactly at
    // `rect`; a completion of an earlier call that has not run is dropped. A
    // different window (or one whose predecessor is gone) starts from its own
    // frame at rest.
    void animate(const std::shared_ptr<SpringWindow> &window, const Rect &rect, const SpringSpec &spec,
                 std::function<void()> completion = {});
    // Ends the animation where it stands; the pending completion is dropped.
    void stop();

    bool isRunning() const { return m_running; }
    // Whether the 1/60 s timer drives the current run.
    bool onFallback() const { return m_fallbackTimer != 0; }
    Rect value() const;
    Rect velocity() const;
    Rect target() const;
    SpringSpec spec() const { return m_spec; }

    // One refresh: advances to `now` (seconds) and moves the window.
    void step(double now);

private:
    double nowSeconds() const;
    void startClock();
    void switchToFallback();
    void scheduleFallbackFiring();

    Clock &m_clock;
    std::weak_ptr<SpringWindow> m_window;
    SpringState<4> m_state;
    SpringSpec m_spec = kDefaultSpec;
    std::unique_ptr<DisplayLink> m_link;
    int m_watchdog = 0;
    int m_fallbackTimer = 0;
    Millis m_fallbackStart{0};
    qint64 m_fallbackFirings = 0;
    bool m_running = false;
    // The time of the previous step; none before the first step of a run.
    std::optional<double> m_last;
    std::function<void()> m_completion;
};

} // namespace vx
