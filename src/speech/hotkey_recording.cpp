#include "speech/hotkey_recording.h"

namespace vx::HotkeyRecording {

namespace {
int recordings = 0;
} // namespace

bool isActive()
{
    return recordings > 0;
}

void begin()
{
    ++recordings;
}

void end()
{
    if (recordings > 0) {
        --recordings;
    }
}

} // namespace vx::HotkeyRecording
