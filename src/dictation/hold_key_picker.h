#pragma once

#include "platform/local_key_monitor.h"
#include "speech/hold_hotkey.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vx {

class VoiceSettings;

// The control of the voice settings that chooses the hold key: the presets
// in a pop-up, or a chord of up to three keys recorded from the keyboard.
// A recording ends by letting go of the first key, by a third key, by Esc
// pressed first, or by "Cancelar"; while it runs the hold key is not
// watched. The choice goes to the voice settings.
class HoldKeyPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the voice settings window")
    Q_PROPERTY(QStringList items READ items NOTIFY selectionChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QString recordingText READ recordingText NOTIFY recordingChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY selectionChanged)
public:
    // `settings` must outlive the picker; `monitors` makes the monitor of a
    // recording (key downs, key ups and modifier changes).
    HoldKeyPicker(VoiceSettings &settings, LocalKeyMonitorFactory monitors, QObject *parent = nullptr);
    ~HoldKeyPicker() override;

    // What the pop-up offers: the presets (Fn / Globe only while it is the
    // choice, since PC keyboards do not report it), then the custom chord
    // when one is chosen.
    QList<HoldHotkey> choices() const;
    QStringList items() const;
    int currentIndex() const;
    bool isRecording() const { return m_recording; }
    // "Aperte até 3 teclas…", or the chord recorded so far.
    QString recordingText() const;
    QList<quint16> recorded() const { return m_recorded; }
    // Which key dictates, said under the pop-up.
    QString hint() const;

    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();

    // One event of the recording; answers whether it is taken.
    bool capture(const KeyEvent &event);

signals:
    void selectionChanged();
    void recordingChanged();

private:
    bool add(quint16 keyCode, const std::optional<QString> &characters);
    void finish();

    VoiceSettings &m_settings;
    LocalKeyMonitorFactory m_monitors;
    std::unique_ptr<QObject> m_monitor;
    bool m_recording = false;
    QList<quint16> m_recorded;
    QHash<quint16, QString> m_recordedCharacters;
};

} // namespace vx
