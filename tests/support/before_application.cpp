/*
 * Static objects in test files queue work here while they are constructed, and runAll() later
 * calls it in order.
 */
#include "support/before_application.h"

#include <vector>

namespace vx::test {

namespace {
std::vector<std::function<void()>> &registered()
{
    // Built on first use, so a static constructor in another file can register before this file's
    // own statics exist.
    static std::vector<std::function<void()>> works;
    return works;
}
} // namespace

BeforeApplication::BeforeApplication(std::function<void()> work)
{
    registered().push_back(std::move(work));
}

void BeforeApplication::runAll()
{
    for (const auto &work : registered()) {
        work();
    }
}

} // namespace vx::test
