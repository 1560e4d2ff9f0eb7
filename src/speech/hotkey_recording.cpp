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

namespace vx::PostedKeys {

namespace {
int posting = 0;
} // namespace

bool isActive()
{
    return posting > 0;
}

void begin()
{
    ++posting;
}

void end()
{
    if (posting > 0) {
        --posting;
    }
}

} // namespace vx::PostedKeys
