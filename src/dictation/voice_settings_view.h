#pragma once

#include "dictation/accessibility_permission.h"
#include "dictation/hold_key_picker.h"
#include "platform/clock.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vx {

class VocabularyStore;
class VoiceSettings;

// The model of "Ajustes de voz": the dictation switches and the hold key,
// bound straight to the voice settings; the three permission rows, read
// again every kRefresh while the window is on screen; and the dictionary's
// words. Main thread only.
class VoiceSettingsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the voice settings window")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool pressReturnAfterPaste READ pressReturnAfterPaste WRITE setPressReturnAfterPaste NOTIFY
                   pressReturnAfterPasteChanged)
    Q_PROPERTY(bool sendToTolvarWithoutTextField READ sendToTolvarWithoutTextField WRITE
                   setSendToTolvarWithoutTextField NOTIFY sendToTolvarWithoutTextFieldChanged)
    Q_PROPERTY(vx::HoldKeyPicker *picker READ picker CONSTANT)
    Q_PROPERTY(bool micGranted READ micGranted NOTIFY statusChanged)
    Q_PROPERTY(bool canPost READ canPost NOTIFY statusChanged)
    Q_PROPERTY(bool canListen READ canListen NOTIFY statusChanged)
    Q_PROPERTY(bool keyTaken READ keyTaken NOTIFY statusChanged)
    Q_PROPERTY(bool unavailable READ unavailable CONSTANT)
    Q_PROPERTY(QStringList terms READ terms NOTIFY termsChanged)
    Q_PROPERTY(QString newTerm READ newTerm WRITE setNewTerm NOTIFY newTermChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newTermChanged)
public:
    static constexpr Millis kRefresh = 2s;

    // Everything given outlives the view; `requestPermissions` runs when the
    // switch is turned on.
    VoiceSettingsView(VoiceSettings &settings, VocabularyStore &vocabulary, const AccessibilityPermission &permission,
                      std::unique_ptr<HoldKeyPicker> picker, Clock &clock, QObject *parent = nullptr);
    ~VoiceSettingsView() override;

    bool enabled() const;
    void setEnabled(bool enabled);
    bool pressReturnAfterPaste() const;
    void setPressReturnAfterPaste(bool press);
    bool sendToTolvarWithoutTextField() const;
    void setSendToTolvarWithoutTextField(bool send);
    HoldKeyPicker *picker() const { return m_picker.get(); }

    bool micGranted() const { return m_state.microphone; }
    bool canPost() const { return m_state.post; }
    bool canListen() const { return m_state.listen; }
    // Another program holds the hold key (read with the permissions, and at
    // once when the key changes while the window is on screen): both act on
    // it, so the window warns and marks the key's row.
    bool keyTaken() const { return m_keyTaken; }
    // A session where the rows cannot be known (Wayland).
    bool unavailable() const { return m_permission.isWayland(); }

    QStringList terms() const;
    QString newTerm() const { return m_newTerm; }
    void setNewTerm(const QString &term);
    // Blank (spaces and tabs) disables the button; Return still adds.
    bool canAdd() const;

    // Adds the typed word; the field empties only when it was added.
    Q_INVOKABLE void add();
    Q_INVOKABLE void remove(const QString &term);
    // 0 accessibility, 1 input monitoring, 2 microphone.
    Q_INVOKABLE void openSettings(int pane);
    // The window came on screen (polling starts with a refresh) or left it.
    Q_INVOKABLE void setShown(bool shown);
    void refresh();

signals:
    void enabledChanged();
    void pressReturnAfterPasteChanged();
    void sendToTolvarWithoutTextFieldChanged();
    void statusChanged();
    void termsChanged();
    void newTermChanged();

private:
    void schedule();

    VoiceSettings &m_settings;
    VocabularyStore &m_vocabulary;
    const AccessibilityPermission &m_permission;
    std::unique_ptr<HoldKeyPicker> m_picker;
    Clock &m_clock;
    AccessibilityPermission::State m_state;
    bool m_keyTaken = false;
    QString m_newTerm;
    bool m_shown = false;
    int m_timer = 0;
};

} // namespace vx
