#pragma once

#include "onboarding/onboarding_window_controller.h"

#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace vx {

// The onboarding window on screen: OnboardingWindow.qml in the application's
// engine, a fixed 520 × 560 window with only a close button, centred.
class OnboardingQuickWindow final : public OnboardingWindowPort {
public:
    OnboardingQuickWindow(QQmlEngine &engine, OnboardingModel &model, SignInPageModel *signIn);
    ~OnboardingQuickWindow() override;

    void show() override;
    void fadeOut(std::function<void()> done) override;
    void close() override;

    QQuickWindow *window() const { return m_window; }

    // Builds windows of this kind for a controller.
    static OnboardingWindowController::WindowFactory factory(QQmlEngine &engine);

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace vx
