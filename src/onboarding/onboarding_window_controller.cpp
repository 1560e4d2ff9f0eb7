/*
 * Runs one onboarding window from creation to its own deletion. The model's onFinished leads to
 * finished(), which opens the first note or home, stores the completed flag and starts the fade.
 * Each close of the window arrives at windowWillClose(), which does the remaining tidying and
 * schedules deletion. m_closing marks a finish under way and m_closed a window that is gone;
 * together they keep either path from running twice.
 */
#include "onboarding/onboarding_window_controller.h"

#include "platform/reduce_motion.h"
#include "service/session.h"

#include <QPointer>

namespace vx {

OnboardingWindowController::OnboardingWindowController(std::weak_ptr<OnboardingApp> app, OnboardingFlow flow,
                                                       std::shared_ptr<Clock> clock, Defaults &defaults,
                                                       const WindowFactory &makeWindow)
    : m_app(std::move(app)), m_defaults(defaults), m_model(flow, std::move(clock))
{
    if (auto shared = m_app.lock()) {
        m_signIn = std::make_unique<SignInPageModel>(shared->session(), m_model.signInOnly());
    }
    m_window = makeWindow(m_model, m_signIn.get());
    if (m_window) {
        m_window->onWillClose = [this] { windowWillClose(); };
    }
    QPointer<OnboardingWindowController> self(this);
    m_model.onFinished = [self] {
        if (self) {
            self->finished();
        }
    };
}

OnboardingWindowController::~OnboardingWindowController()
{
    // Members are destroyed after this body, so a close raised while the window goes down must not
    // call back into a half-destroyed controller.
    if (m_window) {
        m_window->onWillClose = nullptr;
    }
}

void OnboardingWindowController::show()
{
    if (m_window && !m_closed) {
        m_window->show();
    }
}

void OnboardingWindowController::finished()
{
    if (m_closing) {
        return;
    }
    auto app = m_app.lock();
    if (!app) {
        return;
    }
    if (!app->session().token()) {
        // Nobody is signed in after all: back to the sign-in page.
        m_model.signedOut();
        return;
    }
    const OnboardingFlow &flow = m_model.flow();
    if (flow.step == OnboardingStep::firstNote) {
        app->newNote(m_model.color());
    } else if (flow.mode == OnboardingFlow::Mode::firstRun) {
        app->showHome();
    }
    m_defaults.setBool(QString::fromLatin1(kOnboardingCompletedKey), true);
    fadeOut();
}

void OnboardingWindowController::fadeOut()
{
    if (m_closing || !m_window || m_closed) {
        return;
    }
    // Set before the callback, so a finish raised from inside it returns early.
    m_closing = true;
    callOnClosed();
    if (reduceMotion(m_defaults)) {
        m_window->close();
        return;
    }
    QPointer<OnboardingWindowController> self(this);
    m_window->fadeOut([self] {
        if (self && self->m_window && !self->m_closed) {
            self->m_window->close();
        }
    });
}

void OnboardingWindowController::windowWillClose()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Read before onClosed runs, since that callback is outside code that may touch the model.
    const bool wasFinished = m_model.flow().isFinished;
    callOnClosed();
    // This runs inside a callback of the window that the controller owns, so deletion waits for
    // the event loop.
    deleteLater();
    auto app = m_app.lock();
    if (!app) {
        return;
    }
    Session &session = app->session();
    if (session.phase() == Session::Phase::waitingForBrowser) {
        session.cancelSignIn();
    }
    if (!wasFinished && session.token()) {
        // Signed in, then closed during the tour or on the first-note page.
        m_defaults.setBool(QString::fromLatin1(kOnboardingCompletedKey), true);
        if (!app->hasVisibleNotes()) {
            app->showHome();
        }
    }
}

void OnboardingWindowController::callOnClosed()
{
    // Emptied before the call, so a second or nested call finds nothing to run.
    auto callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback) {
        callback();
    }
}

} // namespace vx
