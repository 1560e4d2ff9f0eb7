#pragma once

#include "assistant/filed_toast_view.h"
#include "assistant/note_filing.h"
#include "platform/geometry.h"
#include "platform/cancel.h"
#include "platform/clock.h"

#include <functional>
#include <memory>

namespace vx {

// The toast's window: a floating panel that never takes focus, showing one
// view at a time. Frames in screen points, y up.
class FiledToastWindow {
public:
    virtual ~FiledToastWindow() = default;

    // Replaces the content; the window does not own the view.
    virtual void setView(FiledToastView *view) = 0;
    virtual void setFrame(const Rect &frame) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// The one floating toast of every filing: shown over the project a sticky was
// dropped on, it starts the filing and its retry and undo, shows its phases
// and hides itself after a time that depends on the outcome, paused while
// the pointer rests on it. Main thread only.
class FiledToastPanel {
public:
    static constexpr double kWidth = 460;
    static constexpr double kHeight = 90;
    // The panel's bottom edge stands this far above the target's.
    static constexpr double kLift = 24;
    static constexpr Millis kTick = 250ms;

    // `makeWindow` gives the panel's window on the first show; without one
    // (or when it gives none) the filings still run, unseen.
    FiledToastPanel(Clock &clock, std::function<std::unique_ptr<FiledToastWindow>()> makeWindow);
    ~FiledToastPanel();
    FiledToastPanel(const FiledToastPanel &) = delete;
    FiledToastPanel &operator=(const FiledToastPanel &) = delete;

    // Shows `filing` over the drop target's frame and starts it; "Ver" runs
    // `onView`, then hides the toast.
    void show(std::shared_ptr<NoteFiling> filing, const Rect &over, std::function<void()> onView);
    // Stops the countdown and the filing's running operation, and hides.
    void hide();

    static Rect frameOver(const Rect &target);

    // What tests read.
    bool isShown() const { return m_shown; }
    FiledToastView *view() const { return m_view.get(); }
    void setHovering(bool hovering) { m_hovering = hovering; }

private:
    void run(std::function<QCoro::Task<>(CancelToken)> operation);
    void watch(std::shared_ptr<NoteFiling> filing);
    QCoro::Task<> countDown(std::shared_ptr<NoteFiling> filing, CancelToken token);
    void orderOut();

    Clock &m_clock;
    std::function<std::unique_ptr<FiledToastWindow>()> m_makeWindow;
    std::unique_ptr<FiledToastWindow> m_window;
    std::unique_ptr<FiledToastView> m_view;
    std::unique_ptr<CancelSource> m_task;
    std::unique_ptr<CancelSource> m_work;
    bool m_hovering = false;
    bool m_shown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
