/*
 * Adapts the application model to the interface the onboarding code asks for, and forwards the
 * sign-in port's calls to the onboarding windows. Sign-in and sign-out reach the current
 * onboarding model when there is one, while showing the window and reporting the loaded notes go
 * through the object that manages the windows.
 */
#include "application/onboarding_sign_in.h"

#include "application/app_model.h"
#include "onboarding/onboarding_quick_window.h"
#include "stores/notes_store.h"

namespace vx {

namespace {

// What the onboarding window reaches of the application model.
class ModelForOnboarding final : public OnboardingApp {
public:
    explicit ModelForOnboarding(AppModel &model) : m_model(model) {}
    Session &session() override { return m_model.session(); }
    bool hasVisibleNotes() const override { return !m_model.store().visible().isEmpty(); }
    void newNote(const QString &color) override { m_model.newNote(color); }
    void showHome() override { m_model.showHomeAfterSignIn(); }

private:
    AppModel &m_model;
};

} // namespace

OnboardingSignIn::OnboardingSignIn(AppModel &model, std::shared_ptr<Clock> clock, QQmlEngine &engine)
    : m_app(std::make_shared<ModelForOnboarding>(model))
{
    Defaults &defaults = model.defaults();
    // m_app holds the strong reference and the factory captures a weak one, so a stored factory
    // does not keep the adapter alive.
    std::weak_ptr<OnboardingApp> app = m_app;
    m_windows = std::make_unique<OnboardingWindows>(
        app, defaults, [app, clock, &defaults, &engine](OnboardingFlow flow) {
            return new OnboardingWindowController(app, flow, clock, defaults, OnboardingQuickWindow::factory(engine));
        });
}

OnboardingSignIn::~OnboardingSignIn() = default;

void OnboardingSignIn::showSignIn()
{
    m_windows->showSignIn();
}

bool OnboardingSignIn::hasOnboardingWindow() const
{
    return m_windows->model() != nullptr;
}

void OnboardingSignIn::signedIn()
{
    // Without an onboarding model there is no flow to move on, and the call has no effect.
    if (OnboardingModel *onboarding = m_windows->model()) {
        onboarding->signedIn();
    }
}

void OnboardingSignIn::signedOut()
{
    if (OnboardingModel *onboarding = m_windows->model()) {
        onboarding->signedOut();
    }
}

bool OnboardingSignIn::notesLoaded(bool hasNotes)
{
    return m_windows->notesLoaded(hasNotes);
}

} // namespace vx
