#include "speech/hold_hotkey.h"

#include "platform/enum_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace vx {

namespace {

constexpr quint16 kCapsLock = 57;
constexpr qsizetype kMaxKeys = 3;
const QString kCustomPrefix = QStringLiteral("custom:");

constexpr EnumTable<HoldHotkey::Preset, 4> kPresetNames{{
    {HoldHotkey::Preset::leftControl, QLatin1StringView("leftControl")},
    {HoldHotkey::Preset::rightOption, QLatin1StringView("rightOption")},
    {HoldHotkey::Preset::fnGlobe, QLatin1StringView("fnGlobe")},
    {HoldHotkey::Preset::rightCommand, QLatin1StringView("rightCommand")},
}};

std::optional<KeyBinding> decodeBinding(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue keys = object.value(QLatin1StringView("keys"));
    const QJsonValue label = object.value(QLatin1StringView("label"));
    if (!keys.isArray() || !label.isString()) {
        return std::nullopt;
    }
    QList<quint16> codes;
    for (const QJsonValue &key : keys.toArray()) {
        const double number = key.toDouble(-1);
        if (!key.isDouble() || number < 0 || number > 0xFFFF || number != double(qint64(number))) {
            return std::nullopt;
        }
        codes.append(quint16(number));
    }
    return KeyBinding{KeyBinding::normalized(codes), label.toString()};
}

} // namespace

QList<quint16> KeyBinding::normalized(const QList<quint16> &keys)
{
    QList<quint16> result;
    for (const quint16 key : keys) {
        if (result.size() == kMaxKeys) {
            break;
        }
        if (key != kCapsLock && !result.contains(key)) {
            result.append(key);
        }
    }
    return result;
}

QList<HoldHotkey> HoldHotkey::presets()
{
    return {Preset::leftControl, Preset::rightOption, Preset::fnGlobe, Preset::rightCommand};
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

} // namespace vx
