#pragma once

#include <QSet>
#include <QtGlobal>

#include <optional>

namespace vx {

// Keys are named everywhere by the virtual key codes their stored forms use
// (59 left Control, 49 space, 8 the C position, ...), and modifier state by
// the event modifier flags those forms use, with side bits that tell the left
// key of a pair from the right one. This is the one place that maps them to
// and from the X server's keycodes.
namespace ModifierFlag {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;
inline constexpr quint64 command = 0x100000;
inline constexpr quint64 function = 0x800000;
} // namespace ModifierFlag

// What one modifier key sets in the flags: its family's flag, its own side
// bit and the side bits of both keys of the family.
struct ModifierKeyInfo {
    quint64 flag;
    quint64 deviceBit;
    quint64 deviceMask;
};

// None for Caps Lock and every key that is not a modifier.
std::optional<ModifierKeyInfo> modifierKeyInfo(quint16 keyCode);

namespace KeyCodes {

// The X keycode of a key code (by its position on a US keyboard; Ctrl, Alt,
// Shift and Super by side: 37↔59, 105↔62, 64↔58, 108↔61 (AltGr), 133↔55,
// 134↔54); none for Fn and keys a PC keyboard lacks.
std::optional<quint8> toX11(quint16 keyCode);
std::optional<quint16> fromX11(quint8 x11KeyCode);

// The flags of the given modifier keys held together.
quint64 flagsOf(const QSet<quint16> &modifiersDown);

} // namespace KeyCodes

} // namespace vx
