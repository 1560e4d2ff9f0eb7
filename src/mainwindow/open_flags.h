#pragma once

#include <Qt>

namespace vx {

// How a click or Return opens an item, from the modifier keys held: Ctrl
// opens a new tab; Shift (or Alt, where the window manager lets it through)
// opens a sticky loose, in its own window. The one table of the library's
// lists and the command palette.
struct OpenFlags {
    bool command = false;
    bool option = false;

    static OpenFlags from(Qt::KeyboardModifiers modifiers)
    {
        return {modifiers.testFlag(Qt::ControlModifier),
                modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::AltModifier)};
    }
    bool operator==(const OpenFlags &) const = default;
};

} // namespace vx
