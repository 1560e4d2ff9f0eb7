#pragma once

#include "platform/key_codes.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace vx {

// A custom hold chord: up to three key codes in the order they were pressed,
// and the name shown for it.
struct KeyBinding {
    QList<quint16> keys;
    QString label;

    // Without Caps Lock and repeated codes (the first stays), at most three
    // codes, order kept.
    static QList<quint16> normalized(const QList<quint16> &keys);
    // An older stored binding {keyCode, modifiers} as a key list: the left key
    // of each modifier family whose flag is set (Control, Option, Shift,
    // Command, Fn), then the key itself. Not normalised.
    static QList<quint16> migratedKeys(quint16 keyCode, quint64 modifiers);
    // The modifier keys, Caps Lock and Fn included: 54 to 63.
    static const QSet<quint16> &modifierKeyCodes();

    // The keys that are not modifiers, in their order.
    QList<quint16> regularKeys() const;

    bool operator==(const KeyBinding &) const = default;
};

// The key (or chord) held to dictate: one of the presets or a custom
// binding. Its stored form is its storage string.
//
// The default is right Control: shortcuts are pressed with the left one, so
// holding the right key is rarely anything but a dictation.
class HoldHotkey {
public:
    enum class Preset { rightControl, leftControl, rightOption, fnGlobe, rightCommand };

    HoldHotkey(Preset preset = Preset::rightControl) : m_value(preset) {} // NOLINT(google-explicit-constructor)
    explicit HoldHotkey(KeyBinding binding) : m_value(std::move(binding)) {}

    static HoldHotkey leftControl() { return Preset::leftControl; }
    static HoldHotkey standard() { return Preset::rightControl; }
    // Right Control first, then the others in their stored order.
    static QList<HoldHotkey> presets();

    // "rightControl", "leftControl", "rightOption", "fnGlobe", "rightCommand",
    // or "custom:" followed by the binding as JSON ({"keys": [...], "label":
    // "..."}).
    QString storageString() const;
    // The inverse: the four names exactly as written (case counts), or
    // "custom:" with JSON that decodes as a binding (normalised); anything
    // else gives none.
    static std::optional<HoldHotkey> fromStorageString(const QString &text);

    std::optional<Preset> preset() const;
    std::optional<KeyBinding> binding() const;

    // The key codes held: a preset's one code, or the binding's keys.
    QList<quint16> keyCodes() const;
    // The name shown in the picker: the preset's name or the binding's label.
    QString displayName() const;

    bool operator==(const HoldHotkey &) const = default;

private:
    std::variant<Preset, KeyBinding> m_value;
};

// The first key code of the hold key; 0 for a binding without keys.
quint16 keyCodeForHoldHotkey(const HoldHotkey &hotkey);

} // namespace vx
