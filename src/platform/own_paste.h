#pragma once

namespace vx {

// Pastes the clipboard into the text field of this application that has the
// keyboard, then presses Return there when asked. False when no text field
// has it.
bool pasteIntoOwnFocus(bool pressReturn);

} // namespace vx
