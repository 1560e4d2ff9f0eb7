#pragma once

#include "onboarding/onboarding_model.h"
#include "onboarding/sign_in_page_model.h"
#include "platform/defaults.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vx {

class Session;

inline constexpr auto kOnboardingCompletedKey = "onboardingCompleted";

// What the onboarding window needs of the application model.
class OnboardingApp {
public:
    virtual ~OnboardingApp() = default;
    virtual Session &session() = 0;
    // Whether the notes store shows any sticky.
    virtual bool hasVisibleNotes() const = 0;
    // Creates a sticky of that palette colour (or shows the sign-in window
    // when nobody is signed in).
    virtual void newNote(const QString &color) = 0;
    virtual void showHome() = 0;
};

// The window on screen, as the controller drives it.
class OnboardingWindowPort {
public:
    virtual ~OnboardingWindowPort() = default;
    // Activates the application and brings the window up, key and in front.
    virtual void show() = 0;
    // Takes the window's opacity to 0 over `kFadeOut`, then calls `done`.
    virtual void fadeOut(std::function<void()> done) = 0;
    // Closes the window; `onWillClose` follows, as for any other close.
    virtual void close() = 0;

    // Called for every close, whoever asked for it.
    std::function<void()> onWillClose;

    static constexpr Millis kFadeOut{180};
};

// Owns the onboarding window and its model: finishes the onboarding when the
// flow finishes (first sticky or home, "onboardingCompleted", fade out) and
// tidies up when the user closes the window early. It deletes itself once its
// window has closed.
class OnboardingWindowController : public QObject {
    Q_OBJECT
public:
    using WindowFactory =
        std::function<std::unique_ptr<OnboardingWindowPort>(OnboardingModel &model, SignInPageModel *signIn)>;

    OnboardingWindowController(std::weak_ptr<OnboardingApp> app, OnboardingFlow flow, std::shared_ptr<Clock> clock,
                               Defaults &defaults, const WindowFactory &makeWindow);
    ~OnboardingWindowController() override;

    OnboardingModel &model() { return m_model; }
    bool isClosing() const { return m_closing; }

    void show();

    // Called at most once, at the start of the fade-out or when the window
    // closes, whichever comes first.
    std::function<void()> onClosed;

private:
    void finished();
    void fadeOut();
    void windowWillClose();
    void callOnClosed();

    std::weak_ptr<OnboardingApp> m_app;
    Defaults &m_defaults;
    OnboardingModel m_model;
    std::unique_ptr<SignInPageModel> m_signIn;
    std::unique_ptr<OnboardingWindowPort> m_window;
    bool m_closing = false;
    bool m_closed = false;
};

} // namespace vx
