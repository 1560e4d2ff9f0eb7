#pragma once

#include "onboarding/onboarding_window_controller.h"

#include <QPointer>

namespace vx {

// The window manager's share of the onboarding window: it makes the window on
// the first request for the sign-in window, keeps it until it closes, and
// tells it whether the account has stickies once they have loaded.
class OnboardingWindows {
public:
    using ControllerFactory = std::function<OnboardingWindowController *(OnboardingFlow flow)>;

    OnboardingWindows(std::weak_ptr<OnboardingApp> app, Defaults &defaults, ControllerFactory makeController);
    ~OnboardingWindows();
    OnboardingWindows(const OnboardingWindows &) = delete;
    OnboardingWindows &operator=(const OnboardingWindows &) = delete;

    // Shows the onboarding window, making it first when there is none: the
    // first run at the welcome page, or only the sign-in page once
    // onboarding has been completed.
    void showSignIn();
    // Records that the account has stickies; true while a first-run
    // onboarding is still to end with the first sticky (the home waits).
    bool notesLoaded(bool hasNotes);

    // The window's model while the window exists, for the session hooks.
    OnboardingModel *model() const;
    OnboardingWindowController *controller() const { return m_controller; }

private:
    std::weak_ptr<OnboardingApp> m_app;
    Defaults &m_defaults;
    ControllerFactory m_makeController;
    QPointer<OnboardingWindowController> m_controller;
};

} // namespace vx
