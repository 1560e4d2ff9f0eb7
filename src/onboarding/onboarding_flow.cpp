/*
 * Holds the onboarding steps as a small state machine, plus a time gate for button presses. The
 * first run goes from welcome through sign-in and the tour to the first note, while sign-in alone
 * finishes as soon as the session opens.
 */
#include "onboarding/onboarding_flow.h"

namespace vx {

OnboardingFlow OnboardingFlow::firstRun()
{
    return {Mode::firstRun, OnboardingStep::welcome, 0, false, false};
}

OnboardingFlow OnboardingFlow::signInOnly()
{
    return {Mode::signInOnly, OnboardingStep::signIn, 0, false, false};
}

void OnboardingFlow::start()
{
    if (step == OnboardingStep::welcome) {
        step = OnboardingStep::signIn;
    }
}

void OnboardingFlow::next()
{
    if (step != OnboardingStep::tour || isFinished) {
        return;
    }
    if (tourPage < kLastTourPage) {
        ++tourPage;
    } else {
        endTour();
    }
}

void OnboardingFlow::skip()
{
    if (step == OnboardingStep::tour && !isFinished) {
        endTour();
    }
}

void OnboardingFlow::endTour()
{
    // An account that already has stickies needs no first note.
    if (accountHasNotes) {
        isFinished = true;
    } else {
        step = OnboardingStep::firstNote;
    }
}

void OnboardingFlow::finish()
{
    if (step == OnboardingStep::firstNote) {
        isFinished = true;
    }
}

void OnboardingFlow::signedIn()
{
    // Relies on the numeric order of the steps. A repeated sign-in during the tour or first note
    // does not send the user back to page 0.
    if (isFinished || step >= OnboardingStep::tour) {
        return;
    }
    if (mode == Mode::signInOnly) {
        isFinished = true;
    } else {
        step = OnboardingStep::tour;
        tourPage = 0;
    }
}

void OnboardingFlow::signedOut()
{
    // Applies from any step, even a finished flow. The mode stays, so the same kind of flow can
    // finish again.
    isFinished = false;
    accountHasNotes = false;
    step = OnboardingStep::signIn;
    tourPage = 0;
}

bool TurnGate::admit(Millis now)
{
    // After a press accepted at 1000 ms, one at 1349 is dropped and one at 1350 passes. A dropped
    // press does not become `last`, so rapid tapping cannot extend the wait.
    if (last && now - *last < kInterval) {
        return false;
    }
    last = now;
    return true;
}

} // namespace vx
