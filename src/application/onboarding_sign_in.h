/*
 * Declares the sign-in port's implementation, which owns the onboarding windows and the adapter
 * through which they reach the application.
 */
#pragma once

#include "application/sign_in_port.h"
#include "onboarding/onboarding_windows.h"

#include <memory>

class QQmlEngine;

namespace vx {

class AppModel;

// The onboarding window behind the application model's sign-in seam.
class OnboardingSignIn final : public SignInPort {
public:
    OnboardingSignIn(AppModel &model, std::shared_ptr<Clock> clock, QQmlEngine &engine);
    ~OnboardingSignIn() override;

    void showSignIn() override;
    bool hasOnboardingWindow() const override;
    void signedIn() override;
    void signedOut() override;
    bool notesLoaded(bool hasNotes) override;

private:
    // Declared before m_windows so that it is destroyed after them: their weak reference stays
    // valid during their teardown.
    std::shared_ptr<OnboardingApp> m_app;
    std::unique_ptr<OnboardingWindows> m_windows;
};

} // namespace vx
