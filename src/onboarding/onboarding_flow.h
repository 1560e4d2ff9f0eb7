#pragma once

#include "platform/clock.h"

#include <optional>

namespace vx {

// The page of the onboarding window, in the order the first run walks them.
enum class OnboardingStep { welcome = 0, signIn = 1, tour = 2, firstNote = 3 };

// The whole state of the onboarding window. Each transition is a guarded
// mutation; a guard that fails leaves the flow as it was.
struct OnboardingFlow {
    enum class Mode { firstRun, signInOnly };

    Mode mode = Mode::firstRun;
    OnboardingStep step = OnboardingStep::welcome;
    int tourPage = 0;
    bool isFinished = false;
    bool accountHasNotes = false;

    bool operator==(const OnboardingFlow &) const = default;

    // The full sequence at the welcome page, or the sign-in page alone.
    static OnboardingFlow firstRun();
    static OnboardingFlow signInOnly();

    static constexpr int kLastTourPage = 2;

    void start();
    void next();
    void skip();
    void finish();
    void signedIn();
    void signedOut();

private:
    void endTour();
};

// Drops presses that follow the last accepted one too closely. Time is the
// monotonic clock's, so a change of the wall clock never locks the buttons.
struct TurnGate {
    static constexpr Millis kInterval{350};

    std::optional<Millis> last;

    // Whether a press at `now` passes; an accepted press becomes `last`.
    bool admit(Millis now);
};

} // namespace vx
