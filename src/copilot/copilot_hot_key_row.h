#pragma once

#include "copilot/copilot_hot_keys.h"
#include "platform/local_key_monitor.h"
#include "ui/shortcut_recorder.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace vx {

// One row of the copilot's hot-key settings: shows a slot's combination and
// records a new one. A click starts a recording (every hot key suspended);
// the next key pressed in the application decides: Esc cancels, Delete or
// Backspace alone removes the combination, anything else becomes it. The
// recording also ends when the window it started in closes, when the
// application goes to the background and when the row goes away.
class CopilotHotKeyRow : public ShortcutRecorderRow {
    Q_OBJECT
public:
    // `hotKeys` must outlive the row; `monitors` makes the key-down monitor
    // of a recording.
    CopilotHotKeyRow(CopilotHotKeys &hotKeys, CopilotHotKeys::Slot slot, LocalKeyMonitorFactory monitors,
                     QObject *parent = nullptr);
    ~CopilotHotKeyRow() override;

    QString title() const override;
    QString label() const override;
    std::optional<HotKeyProblem> problem() const { return m_problem; }
    QString problemText() const override;
    bool isRecording() const override { return m_recording != nullptr; }
    bool canRestoreDefault() const override;
    QString hint() const override;

    void startRecording() override;
    void restoreDefault() override;

    // One key-down of the recording; always taken.
    bool capture(const KeyEvent &event);
    // Stops listening and forgets the recording without ending it.
    void removeMonitor();
    // Ends the recording without a change.
    void endRecording();

    static QString message(HotKeyProblem problem);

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

// The "Copiloto" section of the assistant's settings: a row per hot key,
// the toggle first.
class CopilotHotKeysSection : public ShortcutRecorderSection {
    Q_OBJECT
public:
    CopilotHotKeysSection(CopilotHotKeys &hotKeys, const LocalKeyMonitorFactory &monitors, QObject *parent = nullptr);

    CopilotHotKeyRow *toggleRow() const { return m_toggle; }
    CopilotHotKeyRow *hideRow() const { return m_hide; }

    QString header() const override;
    QString footer() const override;
    QList<ShortcutRecorderRow *> rows() const override { return {m_toggle, m_hide}; }

private:
    CopilotHotKeyRow *m_toggle;
    CopilotHotKeyRow *m_hide;
};

} // namespace vx
