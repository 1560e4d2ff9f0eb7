/*
 * Keeps at most one current onboarding controller and builds it on demand, in sign-in-only or
 * first-run form according to the stored completed flag. The pointer is dropped when onClosed
 * fires, which can be at the start of the fade, so model() is null from then on.
 */
#include "onboarding/onboarding_windows.h"

namespace vx {

OnboardingWindows::OnboardingWindows(std::weak_ptr<OnboardingApp> app, Defaults &defaults,
                                     ControllerFactory makeController)
    : m_app(std::move(app)), m_defaults(defaults), m_makeController(std::move(makeController))
{
}

OnboardingWindows::~OnboardingWindows()
{
    // Deletes only a controller still held here; one that has reported onClosed deletes itself
    // after its window closes.
    delete m_controller.data();
}

void OnboardingWindows::showSignIn()
{
    if (m_app.expired()) {
        return;
    }
    if (!m_controller) {
        const bool completed = m_defaults.boolValue(QString::fromLatin1(kOnboardingCompletedKey)).value_or(false);
        OnboardingWindowController *made =
            m_makeController(completed ? OnboardingFlow::signInOnly() : OnboardingFlow::firstRun());
        QPointer<OnboardingWindowController> weak(made);
        made->onClosed = [this, weak] {
            // Compared first, so that an old controller cannot clear a newer one.
            if (m_controller == weak) {
                m_controller = nullptr;
            }
        };
        m_controller = made;
    }
    m_controller->show();
}

bool OnboardingWindows::notesLoaded(bool hasNotes)
{
    OnboardingModel *onboarding = model();
    if (!onboarding) {
        return false;
    }
    if (hasNotes) {
        onboarding->setAccountHasNotes(true);
    }
    const OnboardingFlow &flow = onboarding->flow();
    return flow.mode == OnboardingFlow::Mode::firstRun && !flow.isFinished && !flow.accountHasNotes;
}

OnboardingModel *OnboardingWindows::model() const
{
    return m_controller ? &m_controller->model() : nullptr;
}

} // namespace vx
