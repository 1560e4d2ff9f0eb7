#pragma once

namespace vx {

// Pastes the clipboard into the element of this application that has the
// keyboard, then presses Return there when asked. False when no element has
// it or none took the paste.
bool pasteIntoOwnFocus(bool pressReturn);

} // namespace vx
