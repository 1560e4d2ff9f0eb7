#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace vx {

// One keyboard event, in key codes and modifier flags (platform/key_codes.h).
// A modifier key going down or up is a flags change carrying that key's code
// and the flags after it.
struct KeyEvent {
    enum class Type { keyDown, keyUp, flagsChanged };
    Type type = Type::keyDown;
    quint16 keyCode = 0;
    quint64 flags = 0;
    // Key-down only: the key was already down.
    bool isRepeat = false;
    // What the key types in the current layout without modifiers, when known.
    std::optional<QString> characters;

    bool operator==(const KeyEvent &) const = default;
};

// Answers whether the event is taken (kept from the focused item).
using KeyEventHandler = std::function<bool(const KeyEvent &)>;

} // namespace vx
