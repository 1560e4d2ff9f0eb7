#pragma once

namespace vx {

// The onboarding and sign-in window, as the application model drives it.
class SignInPort {
public:
    virtual ~SignInPort() = default;

    // Shows the first-run onboarding or only the sign-in, depending on
    // "onboardingCompleted".
    virtual void showSignIn() = 0;
    // Whether the onboarding window exists right now.
    virtual bool hasOnboardingWindow() const = 0;
    // Moves the onboarding window's flow on after a sign-in, or back to its
    // sign-in step after a sign-out.
    virtual void signedIn() = 0;
    virtual void signedOut() = 0;
    // Tells the onboarding whether the account has notes, once they loaded;
    // answers whether a first-run onboarding is still under way.
    virtual bool notesLoaded(bool hasNotes) = 0;
};

} // namespace vx
