#pragma once

namespace vx {

// Whether one of the application's key recorders (the hold-key picker, a
// copilot hot-key row) is capturing keys; the hold-key watcher ignores the
// keyboard meanwhile. Recorders count themselves in and out, so that two
// recording at once never clear it early. Main thread only.
namespace HotkeyRecording {

bool isActive();
void begin();
// Once per begin(); an extra end() is ignored.
void end();

} // namespace HotkeyRecording

} // namespace vx
