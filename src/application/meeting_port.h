#pragma once

#include "copilot/meet_target.h"

namespace vx {

// The meeting window, as the window manager owns it: at most one window
// showing the service's meeting page.
class MeetingPort {
public:
    virtual ~MeetingPort() = default;

    // Whether this application has the meeting window (its entries show).
    virtual bool available() const = 0;
    // Opens the meeting window on a target; signed out, the sign-in window.
    virtual void openMeeting(const MeetTarget &target) = 0;
    // Sign-out: closes the window and removes every remembered store of the
    // meeting pages' website data.
    virtual void closeAll() = 0;
};

} // namespace vx
