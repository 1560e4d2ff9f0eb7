/*
 * Makes the readable names of key codes and chords, for the hold key among others. The lookup
 * functions each cover one group of keys and return none for the rest, so that keyName() can try
 * them in turn and end with a numbered name. chordLabel() builds on them: a lone modifier is named
 * with its side, while in a chord modifiers become short symbols joined by "+" to the names of the
 * other keys. Translated texts are looked up at each call, with the Portuguese source text as the
 * fallback.
 */
#include "speech/key_label.h"

#include "speech/hold_hotkey.h"

#include <QCoreApplication>

#include <algorithm>

namespace vx::KeyLabel {

namespace {

constexpr quint16 kCapsLock = 57;
const QLatin1StringView kJoin("+");

} // namespace

std::optional<QString> specialKeyName(quint16 keyCode)
{
    switch (keyCode) {
    case 36: return QStringLiteral("Return");
    case 48: return QStringLiteral("Tab");
    case 49: return QCoreApplication::translate("KeyLabel", "Espaço", "The space bar, as a hold key");
    case 51: return QStringLiteral("Delete");
    case 53: return QStringLiteral("Esc");
    case 64: return QStringLiteral("F17");
    case 76: return QStringLiteral("Enter");
    case 79: return QStringLiteral("F18");
    case 80: return QStringLiteral("F19");
    case 90: return QStringLiteral("F20");
    case 96: return QStringLiteral("F5");
    case 97: return QStringLiteral("F6");
    case 98: return QStringLiteral("F7");
    case 99: return QStringLiteral("F3");
    case 100: return QStringLiteral("F8");
    case 101: return QStringLiteral("F9");
    case 103: return QStringLiteral("F11");
    case 105: return QStringLiteral("F13");
    case 106: return QStringLiteral("F16");
    case 107: return QStringLiteral("F14");
    case 109: return QStringLiteral("F10");
    case 111: return QStringLiteral("F12");
    case 113: return QStringLiteral("F15");
    case 115: return QStringLiteral("Home");
    case 116: return QStringLiteral("Page Up");
    case 117: return QCoreApplication::translate("KeyLabel", "Apagar à frente", "The forward delete key");
    case 118: return QStringLiteral("F4");
    case 119: return QStringLiteral("End");
    case 120: return QStringLiteral("F2");
    case 121: return QStringLiteral("Page Down");
    case 122: return QStringLiteral("F1");
    case 123: return QStringLiteral("←");
    case 124: return QStringLiteral("→");
    case 125: return QStringLiteral("↓");
    case 126: return QStringLiteral("↑");
    default: return std::nullopt;
    }
}

std::optional<QString> asciiKeyName(quint16 keyCode)
{
    // Index = key code; a blank has no character.
    static const QString kUsKeys = QStringLiteral("ASDFHGZXCV BQWERYT123465=97-80]OU[IP LJ'K;\\,/NM.  `");
    // The bound is tested before at(), which must not be given an index past the end. The string
    // covers codes 0 to 50: 0 gives A and 12 gives Q. The blanks at 36, 48 and 49 belong to keys
    // that specialKeyName() names.
    if (keyCode >= kUsKeys.size() || kUsKeys.at(keyCode) == QLatin1Char(' ')) {
        return std::nullopt;
    }
    return QString(kUsKeys.at(keyCode));
}

std::optional<QString> modifierKeyName(quint16 keyCode)
{
    // Caps Lock (57) has no case here, although modifierKeyCodes() contains it, so callers need a
    // fallback.
    switch (keyCode) {
    case 54: return QCoreApplication::translate("KeyLabel", "Super direito");
    case 55: return QCoreApplication::translate("KeyLabel", "Super esquerdo");
    case 56: return QCoreApplication::translate("KeyLabel", "Shift esquerdo");
    case 58: return QCoreApplication::translate("KeyLabel", "Alt esquerdo");
    case 59: return QCoreApplication::translate("KeyLabel", "Ctrl esquerdo");
    case 60: return QCoreApplication::translate("KeyLabel", "Shift direito");
    case 61: return QCoreApplication::translate("KeyLabel", "Alt direito (AltGr)");
    case 62: return QCoreApplication::translate("KeyLabel", "Ctrl direito");
    case 63: return QCoreApplication::translate("KeyLabel", "Fn / Globo");
    default: return std::nullopt;
    }
}

std::optional<QString> modifierSymbol(quint16 keyCode)
{
    // Left and right share a symbol, so chords that differ only in the side of a modifier get the
    // same label.
    switch (keyCode) {
    case 54:
    case 55: return QStringLiteral("Super");
    case 56:
    case 60: return QStringLiteral("Shift");
    case 58:
    case 61: return QStringLiteral("Alt");
    case 59:
    case 62: return QStringLiteral("Ctrl");
    case 63: return QStringLiteral("Fn");
    default: return std::nullopt;
    }
}

QString keyName(quint16 keyCode, const std::optional<QString> &characters)
{
    // Special keys come before the typed characters: the space bar types a blank, which is no
    // control character and would otherwise become an invisible name.
    if (auto special = specialKeyName(keyCode)) {
        return *special;
    }
    // Text containing a control character is refused as a label. Characters that pass take
    // precedence over the US table, so a key typing "ç" is shown as "Ç" whatever that table has at
    // its code.
    if (characters && !characters->isEmpty() &&
        std::none_of(characters->begin(), characters->end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        return characters->toUpper();
    }
    if (auto ascii = asciiKeyName(keyCode)) {
        return *ascii;
    }
    // Caps Lock without typed characters ends here, as "Tecla 57" when untranslated, since the US
    // table stops at 50.
    return QCoreApplication::translate("KeyLabel", "Tecla %1", "A key with no name, by its key code").arg(keyCode);
}

QString chordLabel(const QList<quint16> &keys, const QHash<quint16, QString> &characters)
{
    // Gives none for a key without an entry, which lets keyName() move on to the US table.
    const auto typed = [&characters](quint16 key) -> std::optional<QString> {
        const auto found = characters.constFind(key);
        return found == characters.cend() ? std::nullopt : std::optional<QString>(*found);
    };
    if (keys.isEmpty()) {
        return {};
    }
    if (keys.size() == 1 && KeyBinding::modifierKeyCodes().contains(keys.first())) {
        // With the source texts, 62 alone gives "Ctrl direito", while 62 with 49 gives
        // "Ctrl+Espaço" below. The fallback serves Caps Lock, which counts as a modifier but has
        // no modifier name.
        return modifierKeyName(keys.first()).value_or(keyName(keys.first(), typed(keys.first())));
    }
    QStringList parts;
    // Parts follow the order of the list, so the same keys in another order give another label.
    for (const quint16 key : keys) {
        const auto symbol = key == kCapsLock ? std::nullopt : modifierSymbol(key);
        parts.append(symbol ? *symbol : keyName(key, typed(key)));
    }
    return parts.join(kJoin);
}

} // namespace vx::KeyLabel
