#include "speech/hotkey_recording.h"

namespace vx {

namespace {

// Callers count themselves in and out; an extra end is ignored.
struct Count {
    int n = 0;
    bool active() const { return n > 0; }
    void begin() { ++n; }
    void end()
    {
        if (n > 0) {
            --n;
        }
    }
};

Count recordings;
Count posting;

} // namespace

namespace HotkeyRecording {
bool isActive() { return recordings.active(); }
void begin() { recordings.begin(); }
void end() { recordings.end(); }
} // namespace HotkeyRecording

namespace PostedKeys {
bool isActive() { return posting.active(); }
void begin() { posting.begin(); }
void end() { posting.end(); }
} // namespace PostedKeys

} // namespace vx
