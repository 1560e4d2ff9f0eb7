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

// Whether keys the application posts itself (a paste's Ctrl+V, typed text)
// may still be arriving as desktop key events. The hold-key watcher cannot
// tell them from the person's, so it ignores the keyboard meanwhile and then
// reads it again: a hold begun or ended in that time is taken up late, not
// lost. Counted like the recorders. Main thread only.
namespace PostedKeys {

bool isActive();
void begin();
// Once per begin(); an extra end() is ignored.
void end();

} // namespace PostedKeys

} // namespace vx
