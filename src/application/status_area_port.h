#pragma once

#include <functional>

namespace vx {

// The application's item in the desktop's status area, with its menu.
class StatusAreaPort {
public:
    virtual ~StatusAreaPort() = default;

    // The icon itself was activated (not its menu).
    std::function<void()> onActivated;

    virtual void show() = 0;
};

} // namespace vx
