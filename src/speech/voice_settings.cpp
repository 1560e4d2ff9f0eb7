#include "speech/voice_settings.h"

#include "platform/defaults.h"

namespace vx {

namespace {

HoldHotkey storedHotkey(const Defaults &defaults)
{
    // A name in another case, or a binding that no longer decodes, is the
    // default key; the stored text stays until the user picks a key.
    return HoldHotkey::fromStorageString(defaults.stringValue(VoiceSettings::kHotkeyKey).value_or(QString()))
        .value_or(HoldHotkey::standard());
}

} // namespace

VoiceSettings::VoiceSettings(Defaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_enabled(defaults.boolValue(kEnabledKey).value_or(false)),
      m_hotkey(storedHotkey(defaults)), m_pressReturnAfterPaste(defaults.boolValue(kPressReturnKey).value_or(false)),
      // Anything but a boolean reads as the default.
      m_sendToTolvarWithoutTextField(defaults.boolValue(kSendToTolvarKey).value_or(true))
{
}

void VoiceSettings::setEnabled(bool enabled)
{
    m_defaults.setBool(kEnabledKey, enabled);
    if (std::exchange(m_enabled, enabled) != enabled) {
        emit enabledChanged();
    }
}

void VoiceSettings::setHotkey(const HoldHotkey &hotkey)
{
    m_defaults.setString(kHotkeyKey, hotkey.storageString());
    if (std::exchange(m_hotkey, hotkey) != hotkey) {
        emit hotkeyChanged();
    }
}

void VoiceSettings::setPressReturnAfterPaste(bool press)
{
    m_defaults.setBool(kPressReturnKey, press);
    if (std::exchange(m_pressReturnAfterPaste, press) != press) {
        emit pressReturnAfterPasteChanged();
    }
}

void VoiceSettings::setSendToTolvarWithoutTextField(bool send)
{
    m_defaults.setBool(kSendToTolvarKey, send);
    if (std::exchange(m_sendToTolvarWithoutTextField, send) != send) {
        emit sendToTolvarWithoutTextFieldChanged();
    }
}

} // namespace vx
