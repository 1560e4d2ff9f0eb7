#pragma once

#include <functional>

namespace vx {

// Runs `work` on the main thread: at once when called there (or before the
// application object exists), else through the main thread's event loop.
void onMainThread(std::function<void()> work);

} // namespace vx
