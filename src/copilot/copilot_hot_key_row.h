#pragma once

#include "copilot/copilot_hot_keys.h"
#include "platform/local_key_monitor.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vx {

// One row of the copilot's hot-key settings: shows a slot's combination and
// records a new one. A click starts a recording (every hot key suspended);
// the next key pressed in the application decides: Esc cancels, Delete or
// Backspace alone removes the combination, anything else becomes it. The
// recording also ends when the window it started in closes, when the
// application goes to the background and when the row goes away.
class CopilotHotKeyRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the copilot's hot-key section")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString problemText READ problemText NOTIFY changed)
    Q_PROPERTY(bool recording READ isRecording NOTIFY changed)
    Q_PROPERTY(bool canRestoreDefault READ canRestoreDefault NOTIFY changed)
public:
    // `hotKeys` must outlive the row; `monitors` makes the key-down monitor
    // of a recording.
    CopilotHotKeyRow(CopilotHotKeys &hotKeys, CopilotHotKeys::Slot slot, LocalKeyMonitorFactory monitors,
                     QObject *parent = nullptr);
    ~CopilotHotKeyRow() override;

    QString title() const;
    QString label() const;
    std::optional<HotKeyProblem> problem() const { return m_problem; }
    QString problemText() const;
    bool isRecording() const { return m_recording != nullptr; }
    bool canRestoreDefault() const;

    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void restoreDefault();

    // One key-down of the recording; always taken.
    bool capture(const KeyEvent &event);
    // Stops listening and forgets the recording without ending it.
    void removeMonitor();
    // Ends the recording without a change.
    void endRecording();

    static QString message(HotKeyProblem problem);

signals:
    void changed();

private:
    CopilotHotKeys &m_hotKeys;
    CopilotHotKeys::Slot m_slot;
    LocalKeyMonitorFactory m_monitors;
    std::shared_ptr<CopilotHotKeys::Recording> m_recording;
    std::unique_ptr<QObject> m_monitor;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowClosing;
    std::optional<HotKeyProblem> m_problem;
};

// The "Copiloto" section of the assistant's settings: a row per hot key.
class CopilotHotKeysSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with the copilot's hot keys")
    Q_PROPERTY(vx::CopilotHotKeyRow *toggleRow READ toggleRow CONSTANT)
    Q_PROPERTY(vx::CopilotHotKeyRow *hideRow READ hideRow CONSTANT)
public:
    CopilotHotKeysSection(CopilotHotKeys &hotKeys, const LocalKeyMonitorFactory &monitors, QObject *parent = nullptr);

    CopilotHotKeyRow *toggleRow() const { return m_toggle; }
    CopilotHotKeyRow *hideRow() const { return m_hide; }

private:
    CopilotHotKeyRow *m_toggle;
    CopilotHotKeyRow *m_hide;
};

} // namespace vx
