#pragma once

#include "dictation/pill_session.h"
#include "dictation/pill_view_model.h"
#include "platform/clock.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// How the dictation's owner shows and takes away the pill, so that it can
// run with a substitute.
class PillPresenting {
public:
    virtual ~PillPresenting() = default;
    // Shows the pill for `session` (each time a hold begins).
    virtual void present(PillSession &session) = 0;
    // Takes the pill off the screen at once, whatever the session's phase.
    virtual void dismiss() = 0;
};

// The pill's window: a transparent, frameless panel above every window and
// on every workspace that never takes the keyboard. Frames in Qt's screen
// coordinates (y down).
class PillWindow {
public:
    virtual ~PillWindow() = default;
    // The view's model; the window does not own it. None empties the window.
    virtual void setModel(PillViewModel *model) = 0;
    virtual void setFrame(const QRect &frame) = 0;
    // Shows it without activating it.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// One screen as the pill places itself on it.
struct PillScreen {
    QRect geometry;
    QRect available;
    bool primary = false;

    bool operator==(const PillScreen &) const = default;
};

// The screens and the active window, as the desktop tells them now.
class PillScreens {
public:
    virtual ~PillScreens() = default;
    virtual QList<PillScreen> screens() const = 0;
    // The frame of the active window (the one dictated into).
    virtual std::optional<QRect> activeWindow() const = 0;

    static std::unique_ptr<PillScreens> live();
};

// Owns the one pill window: installs the view of the dictation's session,
// places the pill at the bottom centre of the screen the user works on and
// takes it off the screen when the session is hidden.
class PillPanelController final : public PillPresenting {
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 300;
    // The pill's bottom edge stands this far above the screen's available
    // bottom.
    static constexpr int kLift = 24;

    PillPanelController(Clock &clock, std::unique_ptr<PillScreens> screens,
                        std::function<std::unique_ptr<PillWindow>()> makeWindow,
                        std::function<void(const QString &)> writeClipboard = {});
    ~PillPanelController() override;
    PillPanelController(const PillPanelController &) = delete;
    PillPanelController &operator=(const PillPanelController &) = delete;

    void present(PillSession &session) override;
    void dismiss() override;

    // The screen the pill goes on: the active window's, else the primary,
    // else the first; none without screens.
    static std::optional<PillScreen> chooseScreen(const QList<PillScreen> &screens, std::optional<QRect> activeWindow);
    static QRect frameOn(const PillScreen &screen);

    // What tests read.
    PillViewModel *model() const { return m_model.get(); }
    bool isShown() const { return m_shown; }

private:
    void orderOut();
    void dropModel();

    Clock &m_clock;
    std::unique_ptr<PillScreens> m_screens;
    std::function<std::unique_ptr<PillWindow>()> m_makeWindow;
    std::function<void(const QString &)> m_writeClipboard;
    std::unique_ptr<PillWindow> m_window;
    QPointer<PillSession> m_hosted;
    std::unique_ptr<PillViewModel> m_model;
    QMetaObject::Connection m_hiding;
    QMetaObject::Connection m_ending;
    bool m_shown = false;
};

} // namespace vx
