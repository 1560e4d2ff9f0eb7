#pragma once

#include <utility>

namespace vx::test {

// Calls a test's callback when it has set one.
template <typename Call, typename... Args>
void callIfSet(const Call &call, Args &&...args)
{
    if (call) {
        call(std::forward<Args>(args)...);
    }
}

} // namespace vx::test
