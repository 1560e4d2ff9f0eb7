#pragma once

namespace vx {

// The user's AI preferences.
class AIPrefsPort {
public:
    virtual ~AIPrefsPort() = default;
    // Back to the default preferences (sign-out).
    virtual void reset() = 0;
};

} // namespace vx
