#pragma once

#include "speech/hold_hotkey.h"

#include <QObject>

namespace vx {

class Defaults;

// The user's preferences for system-wide dictation. Every assignment writes
// its defaults key at once, even when the value is the same; observers hear
// only real changes. Main thread only.
class VoiceSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool pressReturnAfterPaste READ pressReturnAfterPaste WRITE setPressReturnAfterPaste NOTIFY
                   pressReturnAfterPasteChanged)
    Q_PROPERTY(bool sendToTolvarWithoutTextField READ sendToTolvarWithoutTextField WRITE
                   setSendToTolvarWithoutTextField NOTIFY sendToTolvarWithoutTextFieldChanged)
public:
    static inline const QString kEnabledKey = QStringLiteral("tolvar.voice.enabled");
    static inline const QString kHotkeyKey = QStringLiteral("tolvar.voice.hotkey");
    static inline const QString kPressReturnKey = QStringLiteral("tolvar.voice.pressReturnAfterPaste");
    static inline const QString kSendToTolvarKey = QStringLiteral("tolvar.voice.sendToTolvarWithoutTextField");

    // Reads the four keys; writes nothing. `defaults` must outlive the
    // settings.
    explicit VoiceSettings(Defaults &defaults, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    const HoldHotkey &hotkey() const { return m_hotkey; }
    bool pressReturnAfterPaste() const { return m_pressReturnAfterPaste; }
    bool sendToTolvarWithoutTextField() const { return m_sendToTolvarWithoutTextField; }

    void setEnabled(bool enabled);
    void setHotkey(const HoldHotkey &hotkey);
    void setPressReturnAfterPaste(bool press);
    void setSendToTolvarWithoutTextField(bool send);

signals:
    void enabledChanged();
    void hotkeyChanged();
    void pressReturnAfterPasteChanged();
    void sendToTolvarWithoutTextFieldChanged();

private:
    Defaults &m_defaults;
    bool m_enabled;
    HoldHotkey m_hotkey;
    bool m_pressReturnAfterPaste;
    bool m_sendToTolvarWithoutTextField;
};

} // namespace vx
