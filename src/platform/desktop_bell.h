#pragma once

#include <memory>

namespace vx {

// The desktop's bell: the short sound of an action that leads nowhere.
class DesktopBell {
public:
    virtual ~DesktopBell() = default;
    virtual void ring() = 0;

    // The display's own bell.
    static std::unique_ptr<DesktopBell> live();
};

} // namespace vx
