#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace vx {

// Keys that reach the application whichever window has the focus: each
// grabbed key with modifiers is pressed as its id. Main thread only.
class HotKeyRegistrar {
public:
    enum Modifier : quint32 { ctrl = 0x1, alt = 0x2, shift = 0x4, super = 0x8 };

    virtual ~HotKeyRegistrar() = default;

    // Takes `keyCode` (platform/key_codes.h) with exactly `modifiers`,
    // whatever Caps Lock and Num Lock are. False at once when the desktop
    // refuses it (another program holds it) or the key cannot be grabbed.
    virtual bool grab(quint32 id, quint16 keyCode, quint32 modifiers) = 0;
    // Gives the key of `id` back; nothing for an unknown id.
    virtual void release(quint32 id) = 0;

    // Called with the id of a grabbed key when it is pressed.
    std::function<void(quint32 id)> onPressed;

    // Whether another program holds `keyCode` (platform/key_codes.h) with
    // `modifiers`: a key grab of its own takes the key from everyone else.
    // Checked by trying the same grab for a moment on a connection of our
    // own; false without an X server or for a key the keyboard lacks.
    static bool heldElsewhere(quint16 keyCode, quint32 modifiers);

    // Key grabs on the root window of the application's X connection, whose
    // presses arrive through Qt's native event filter; every grab is refused
    // without an X server.
    static std::unique_ptr<HotKeyRegistrar> live();
};

} // namespace vx
