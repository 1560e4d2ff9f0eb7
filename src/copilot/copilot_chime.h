#pragma once

#include <functional>

namespace vx {

// The short sound of a conversation filed into its sticky: our own WAV
// through the desktop's sound output; silent when there is none.
std::function<void()> copilotChime();

} // namespace vx
