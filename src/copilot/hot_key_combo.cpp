/*
 * Packs an event's modifier flags into a combo, dropping all other flags, and writes a combo as
 * text with the modifiers in a fixed order, such as "Ctrl+Shift+K".
 */
#include "copilot/hot_key_combo.h"

#include "platform/key_codes.h"
#include "speech/key_label.h"

#include <algorithm>

namespace vx {

HotKeyCombo HotKeyCombo::fromEvent(quint16 keyCode, quint64 flags)
{
    quint32 modifiers = 0;
    modifiers |= (flags & ModifierFlag::command) ? kCommand : 0;
    modifiers |= (flags & ModifierFlag::shift) ? kShift : 0;
    modifiers |= (flags & ModifierFlag::option) ? kOption : 0;
    modifiers |= (flags & ModifierFlag::control) ? kControl : 0;
    return {keyCode, modifiers};
}

QString HotKeyCombo::label(const KeyCharacterLookup &keyCharacter) const
{
    QString text;
    if (modifiers & kControl) {
        text += QStringLiteral("Ctrl+");
    }
    if (modifiers & kOption) {
        text += QStringLiteral("Alt+");
    }
    if (modifiers & kShift) {
        text += QStringLiteral("Shift+");
    }
    if (modifiers & kCommand) {
        text += QStringLiteral("Super+");
    }
    const auto code = quint16(keyCode);
    // Keys with a special name come first, so the lookup is not asked about them.
    if (const auto special = KeyLabel::specialKeyName(code)) {
        return text + *special;
    }
    // The lookup may be unset or know no character. A result that is empty or holds a space or
    // control character would be unreadable in a label, so the key's own name is used instead.
    const auto typed = keyCharacter ? keyCharacter(code) : std::nullopt;
    if (typed && !typed->isEmpty() && std::none_of(typed->begin(), typed->end(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.isSpace();
        })) {
        return text + typed->toUpper();
    }
    return text + KeyLabel::keyName(code);
}

} // namespace vx
