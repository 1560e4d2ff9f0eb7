#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The character a key types in the current keyboard layout with no modifier
// held. Main thread only.
class KeyCharacters {
public:
    virtual ~KeyCharacters() = default;
    // None when the layout gives the key no character.
    virtual std::optional<QString> character(quint16 keyCode) const = 0;

    // The X server's current keymap and layout group (xkbcommon); answers
    // none without an X server.
    static std::unique_ptr<KeyCharacters> live();
};

} // namespace vx
