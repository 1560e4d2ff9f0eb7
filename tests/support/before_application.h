#pragma once

#include <functional>

namespace vx::test {

// Work a test program must do before its Qt application object exists, such
// as setting up the web engine or registering a URL scheme. A test file
// registers it with a static object; the test main runs every one, in
// registration order, before it makes the application.
class BeforeApplication {
public:
    explicit BeforeApplication(std::function<void()> work);
    static void runAll();
};

} // namespace vx::test
