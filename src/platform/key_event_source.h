#pragma once

#include "platform/key_event.h"

#include <memory>

namespace vx {

// The keyboard anywhere on the desktop, whichever window has the focus:
// every key going down and up, on the main thread. It cannot keep an event
// from its window.
class KeyEventSource {
public:
    virtual ~KeyEventSource() = default;

    // False where the desktop does not let us watch its keyboard.
    virtual bool isAvailable() const = 0;
    // Starts delivering to `handler` (its answer is ignored); replaces an
    // earlier handler. False when it cannot watch.
    virtual bool start(std::function<void(const KeyEvent &)> handler) = 0;
    virtual void stop() = 0;

    // XInput2 raw key events on the X server's root window, from a connection
    // of its own; unavailable without an X server or XInput2.
    static std::unique_ptr<KeyEventSource> live();
};

// Whether a key is physically down right now.
class KeyStateProbe {
public:
    virtual ~KeyStateProbe() = default;
    // None when it cannot tell (no X server, or a key without an X keycode).
    virtual std::optional<bool> isDown(quint16 keyCode) const = 0;

    // The X server's keymap.
    static std::unique_ptr<KeyStateProbe> live();
};

} // namespace vx
