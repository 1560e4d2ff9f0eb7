#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace vx {

// The character a key types in the current layout, when it has one.
using KeyCharacterLookup = std::function<std::optional<QString>(quint16 keyCode)>;

// A key with modifiers, as the copilot's hot keys are stored: a key code and
// the modifier bits command 0x100, shift 0x200, option 0x800 and control
// 0x1000 (Super, Shift, Alt and Ctrl here).
struct HotKeyCombo {
    static constexpr quint32 kCommand = 0x100;
    static constexpr quint32 kShift = 0x200;
    static constexpr quint32 kOption = 0x800;
    static constexpr quint32 kControl = 0x1000;
    static constexpr quint32 kMask = kCommand | kShift | kOption | kControl;

    quint32 keyCode = 0;
    quint32 modifiers = 0;

    // From a key event's code and modifier flags; Caps Lock, Fn and the side
    // bits are dropped.
    static HotKeyCombo fromEvent(quint16 keyCode, quint64 flags);

    // "Ctrl+Alt+Shift+Super+" as set, then the key's name: its special name,
    // else the character it types (upper-cased), else its US name.
    QString label(const KeyCharacterLookup &keyCharacter) const;

    bool operator==(const HotKeyCombo &) const = default;
};

} // namespace vx
