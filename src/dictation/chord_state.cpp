/*
 * Turns a stream of key events into the two moments that matter for a hold chord: all its keys are
 * down, or no longer all. Regular keys follow their own down and up events; modifiers are read
 * again from the flags at each flags change.
 */
#include "dictation/chord_state.h"

#include "speech/hold_hotkey.h"

#include <algorithm>

namespace vx {

namespace {
constexpr quint16 kCapsLock = 57;
constexpr quint16 kFn = 63;
} // namespace

bool ChordState::isComplete() const
{
    return !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [this](quint16 key) { return down.contains(key); });
}

std::optional<ChordState::Edge> ChordState::apply(KeyEvent::Type type, quint16 keyCode, quint64 flags, bool isRepeat)
{
    const bool wasComplete = isComplete();
    const bool isChordKey = keys.contains(keyCode) && !KeyBinding::modifierKeyCodes().contains(keyCode);
    switch (type) {
    case KeyEvent::Type::keyDown:
        if (!isRepeat && isChordKey) {
            down.insert(keyCode);
        }
        break;
    case KeyEvent::Type::keyUp:
        if (isChordKey) {
            down.remove(keyCode);
        }
        break;
    case KeyEvent::Type::flagsChanged:
        for (const quint16 key : std::as_const(keys)) {
            if (!KeyBinding::modifierKeyCodes().contains(key)) {
                continue;
            }
            const auto info = modifierKeyInfo(key);
            bool isDown = false;
            // A chord that contains Caps Lock therefore never completes.
            if (key == kCapsLock || !info) {
                isDown = false;
            } else if (key == kFn) {
                isDown = (flags & ModifierFlag::function) != 0;
            } else if (!(flags & info->flag)) {
                isDown = false;
            } else if (!(flags & info->deviceMask)) {
                // The flag does not tell left from right here, so a key already down stays down
                // until the flag clears.
                isDown = key == keyCode || down.contains(key);
            } else {
                isDown = (flags & info->deviceBit) != 0;
            }
            if (isDown) {
                down.insert(key);
            } else {
                down.remove(key);
            }
        }
        break;
    }
    // Only a change of completeness is an edge. With Control and K: Control down gives nothing, K
    // down gives pressed, Control up gives released, K up gives nothing.
    const bool complete = isComplete();
    if (complete && !wasComplete) {
        return Edge::pressed;
    }
    if (wasComplete && !complete) {
        return Edge::released;
    }
    return std::nullopt;
}

} // namespace vx
