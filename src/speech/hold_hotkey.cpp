/*
 * Turns the hold-to-dictate key into its stored string and back, and into key codes and a display
 * name. A HoldHotkey holds either a preset, stored by its name, or a KeyBinding, stored as
 * "custom:" plus JSON. Reading tries the preset names first and then decodes the JSON, in the
 * current or the older form, and both forms pass through KeyBinding::normalized() before a binding
 * is accepted. Malformed text gives no value rather than an error, so the caller chooses the
 * fallback.
 */
#include "speech/hold_hotkey.h"

#include "platform/enum_table.h"
#include "speech/key_label.h"

#include <QCoreApplication>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace vx {

namespace {

constexpr quint16 kCapsLock = 57;
constexpr qsizetype kMaxKeys = 3;
const QString kCustomPrefix = QStringLiteral("custom:");

// Read in both directions, by storageString() and fromStorageString(), so changing a name makes
// strings already stored under it unreadable. A new preset also needs an entry in presets() and a
// case in keyCodes().
constexpr EnumTable<HoldHotkey::Preset, 5> kPresetNames{{
    {HoldHotkey::Preset::rightControl, QLatin1StringView("rightControl")},
    {HoldHotkey::Preset::leftControl, QLatin1StringView("leftControl")},
    {HoldHotkey::Preset::rightOption, QLatin1StringView("rightOption")},
    {HoldHotkey::Preset::fnGlobe, QLatin1StringView("fnGlobe")},
    {HoldHotkey::Preset::rightCommand, QLatin1StringView("rightCommand")},
}};

// Accepts only whole numbers that fit 16 bits: 62 passes, while 62.5, -1, 65536 and the string
// "62" give none. The range is tested before the cast to qint64, which is undefined for a double
// too large for it.
std::optional<quint16> keyCodeOf(const QJsonValue &value)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > 0xFFFF || number != double(qint64(number))) {
        return std::nullopt;
    }
    return quint16(number);
}

// The binding's JSON: {"keys", "label"?}, or the older {"keyCode",
// "modifiers"?} whose label is made from its keys. None when malformed or
// when no bindable key is left.
std::optional<KeyBinding> decodeBinding(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    KeyBinding binding;
    // When both forms are present, "keys" wins and "keyCode" is not looked at.
    if (object.contains(QLatin1StringView("keys"))) {
        const QJsonValue keys = object.value(QLatin1StringView("keys"));
        const QJsonValue label = object.value(QLatin1StringView("label"));
        // A missing label is accepted and becomes an empty string; a label of another type rejects
        // the binding.
        if (!keys.isArray() || (!label.isUndefined() && !label.isString())) {
            return std::nullopt;
        }
        QList<quint16> codes;
        for (const QJsonValue &key : keys.toArray()) {
            const auto code = keyCodeOf(key);
            // One invalid code rejects the whole binding, whereas a Caps Lock or repeated code is
            // merely left out by normalized().
            if (!code) {
                return std::nullopt;
            }
            codes.append(*code);
        }
        binding = {KeyBinding::normalized(codes), label.toString()};
    } else {
        const auto keyCode = keyCodeOf(object.value(QLatin1StringView("keyCode")));
        const QJsonValue modifiers = object.value(QLatin1StringView("modifiers"));
        if (!keyCode || (!modifiers.isUndefined() && !modifiers.isDouble())) {
            return std::nullopt;
        }
        // Normalising removes the repeat that arises when the key is itself the modifier: key code
        // 59 with the Control flag migrates to 59, 59 and ends as 59. Key code 49 with that flag
        // gives 59, 49.
        const QList<quint16> keys =
            KeyBinding::normalized(KeyBinding::migratedKeys(*keyCode, quint64(modifiers.toInteger(0))));
        binding = {keys, KeyLabel::chordLabel(keys)};
    }
    // Reached with an empty "keys" array or one that held nothing but Caps Lock.
    if (binding.keys.isEmpty()) {
        return std::nullopt;
    }
    return binding;
}

} // namespace

QList<quint16> KeyBinding::normalized(const QList<quint16> &keys)
{
    QList<quint16> result;
    for (const quint16 key : keys) {
        // The limit counts the keys kept, not those read, so skipped codes use up no place: 57,
        // 59, 59, 49 becomes 59, 49.
        if (result.size() == kMaxKeys) {
            break;
        }
        if (key != kCapsLock && !result.contains(key)) {
            result.append(key);
        }
    }
    return result;
}

QList<quint16> KeyBinding::migratedKeys(quint16 keyCode, quint64 modifiers)
{
    // The order of this table is the order of the modifiers in the migrated chord, and so in the
    // label made from it.
    static constexpr std::array<std::pair<quint64, quint16>, 5> kFamilies{{
        {ModifierFlag::control, 59},
        {ModifierFlag::option, 58},
        {ModifierFlag::shift, 56},
        {ModifierFlag::command, 55},
        {ModifierFlag::function, 63},
    }};
    QList<quint16> keys;
    for (const auto &[flag, key] : kFamilies) {
        if (modifiers & flag) {
            keys.append(key);
        }
    }
    keys.append(keyCode);
    return keys;
}

const QSet<quint16> &KeyBinding::modifierKeyCodes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QSet<quint16> codes{54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    return codes;
}

QList<quint16> KeyBinding::regularKeys() const
{
    QList<quint16> regular;
    for (const quint16 key : keys) {
        if (!modifierKeyCodes().contains(key)) {
            regular.append(key);
        }
    }
    return regular;
}

QList<HoldHotkey> HoldHotkey::presets()
{
    return {Preset::rightControl, Preset::leftControl, Preset::rightOption, Preset::fnGlobe, Preset::rightCommand};
}

QString HoldHotkey::storageString() const
{
    if (const auto *preset = std::get_if<Preset>(&m_value)) {
        return nameIn(kPresetNames, *preset);
    }
    const KeyBinding &custom = std::get<KeyBinding>(m_value);
    QJsonArray keys;
    for (const quint16 key : custom.keys) {
        keys.append(int(key));
    }
    // Gives, for example, custom:{"keys":[59,49],"label":"Ctrl+Space"}. The label is stored with
    // the keys and read back as it is, not rebuilt from them.
    const QJsonObject object{{QStringLiteral("keys"), keys}, {QStringLiteral("label"), custom.label}};
    return kCustomPrefix + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<HoldHotkey> HoldHotkey::fromStorageString(const QString &text)
{
    if (const auto preset = valueIn(kPresetNames, text)) {
        return HoldHotkey(*preset);
    }
    if (text.startsWith(kCustomPrefix)) {
        if (auto binding = decodeBinding(text.mid(kCustomPrefix.size()).toUtf8())) {
            return HoldHotkey(std::move(*binding));
        }
    }
    return std::nullopt;
}

std::optional<HoldHotkey::Preset> HoldHotkey::preset() const
{
    if (const auto *preset = std::get_if<Preset>(&m_value)) {
        return *preset;
    }
    return std::nullopt;
}

std::optional<KeyBinding> HoldHotkey::binding() const
{
    if (const auto *binding = std::get_if<KeyBinding>(&m_value)) {
        return *binding;
    }
    return std::nullopt;
}

QList<quint16> HoldHotkey::keyCodes() const
{
    if (const auto *binding = std::get_if<KeyBinding>(&m_value)) {
        return binding->keys;
    }
    // There is no default case, so the compiler can warn when a preset is added without a code
    // here.
    switch (std::get<Preset>(m_value)) {
    case Preset::rightControl: return {62};
    case Preset::leftControl: return {59};
    case Preset::rightOption: return {61};
    case Preset::fnGlobe: return {63};
    case Preset::rightCommand: return {54};
    }
    Q_UNREACHABLE();
}

QString HoldHotkey::displayName() const
{
    if (const auto *binding = std::get_if<KeyBinding>(&m_value)) {
        return binding->label;
    }
    // Taking the first code is valid because each preset has exactly one, and modifierKeyName()
    // knows all five. Preset names are looked up at each call, while a binding's label stays as it
    // was stored.
    return KeyLabel::modifierKeyName(keyCodes().first()).value_or(QString());
}

quint16 keyCodeForHoldHotkey(const HoldHotkey &hotkey)
{
    const QList<quint16> keys = hotkey.keyCodes();
    // A HoldHotkey built directly from a KeyBinding is not normalised and may have no keys, and
    // first() must not be called on an empty list.
    return keys.isEmpty() ? 0 : keys.first();
}

} // namespace vx
