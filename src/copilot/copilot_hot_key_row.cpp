/*
 * Turns a click and one key press into a new, cleared or unchanged hot key for a slot.
 * startRecording() asks CopilotHotKeys for a recording, which suspends the live hot keys, and
 * installs a key monitor that feeds capture(). capture() ends the recording first and only then
 * calls set(), so a new combination is registered with the suspension lifted. The texts are worked
 * out on request from the shared CopilotHotKeys, and changed() announces that they may differ.
 */
#include "copilot/copilot_hot_key_row.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace vx {

namespace {
constexpr quint16 kEscape = 53;
constexpr quint16 kBackspace = 51;
constexpr quint16 kForwardDelete = 117;
} // namespace

CopilotHotKeyRow::CopilotHotKeyRow(CopilotHotKeys &hotKeys, CopilotHotKeys::Slot slot, LocalKeyMonitorFactory monitors,
                                   QObject *parent)
    : ShortcutRecorderRow(parent), m_hotKeys(hotKeys), m_slot(slot), m_monitors(std::move(monitors))
{
    connect(&m_hotKeys, &CopilotHotKeys::combosChanged, this, &CopilotHotKeyRow::changed);
    connect(&m_hotKeys, &CopilotHotKeys::refusedChanged, this, &CopilotHotKeyRow::changed);
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Key presses go to another application from here on, so a recording left open would
            // keep the hot keys suspended with nothing to end it.
            if (state == Qt::ApplicationInactive) {
                endRecording();
            }
        });
    }
}

CopilotHotKeyRow::~CopilotHotKeyRow()
{
    endRecording();
}

QString CopilotHotKeyRow::title() const
{
    return m_slot == CopilotHotKeys::Slot::toggle ? tr("Ligar ou parar a conversa") : tr("Esconder ou mostrar o painel");
}

QString CopilotHotKeyRow::label() const
{
    if (m_recording) {
        return tr("Pressione o atalho…");
    }
    if (const auto combo = m_hotKeys.combo(m_slot)) {
        return combo->label(m_hotKeys.keyCharacter());
    }
    return tr("Sem atalho");
}

QString CopilotHotKeyRow::hint() const
{
    return tr("Clique e pressione o atalho novo. Esc cancela, Delete tira o atalho.");
}

QString CopilotHotKeyRow::message(HotKeyProblem problem)
{
    switch (problem) {
    case HotKeyProblem::needsModifier: return tr("Use Ctrl, Alt ou Super junto com a tecla.");
    case HotKeyProblem::sameAsOther: return tr("Já é o outro atalho do copiloto.");
    case HotKeyProblem::usedByMenu: return tr("O menu do Tolvar já usa esse atalho.");
    case HotKeyProblem::takenByOtherApp: return tr("Esse atalho já é usado por outro app.");
    }
    Q_UNREACHABLE();
}

QString CopilotHotKeyRow::problemText() const
{
    // The result of the row's own last attempt wins over the slot's standing refusal.
    // startRecording() clears it, so an old message does not last into a new try.
    if (m_problem) {
        return message(*m_problem);
    }
    // The key kept from an earlier start that another program took since.
    return m_hotKeys.isRefused(m_slot) ? message(HotKeyProblem::takenByOtherApp) : QString();
}

bool CopilotHotKeyRow::canRestoreDefault() const
{
    // A cleared slot holds no combination, which also differs from the default, so it can be
    // restored too.
    return m_hotKeys.combo(m_slot) != CopilotHotKeys::defaultCombo(m_slot);
}

void CopilotHotKeyRow::startRecording()
{
    if (m_recording) {
        return;
    }
    m_problem.reset();
    // If the other row is recording, this call runs that row's removeMonitor() before handing out
    // the new recording.
    m_recording = m_hotKeys.beginRecording([this] { removeMonitor(); });
    m_window = QGuiApplication::focusWindow();
    if (m_window) {
        m_windowClosing = connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                endRecording();
            }
        });
    }
    m_monitor = m_monitors([this](const KeyEvent &event) { return capture(event); });
    emit changed();
}

void CopilotHotKeyRow::restoreDefault()
{
    m_problem = m_hotKeys.set(CopilotHotKeys::defaultCombo(m_slot), m_slot);
    emit changed();
}

bool CopilotHotKeyRow::capture(const KeyEvent &event)
{
    // The monitor is deleted later, not at once, so a key may still arrive after the recording
    // ended; false leaves that key alone.
    if (!m_recording) {
        return false;
    }
    if (event.type != KeyEvent::Type::keyDown) {
        return true;
    }
    const HotKeyCombo combo = HotKeyCombo::fromEvent(event.keyCode, event.flags);
    // Esc cancels whatever modifiers are held with it.
    const bool cancels = event.keyCode == kEscape;
    // With a modifier held these keys are ordinary combinations: Ctrl+Backspace is recorded, plain
    // Backspace clears the slot.
    const bool removes = (event.keyCode == kBackspace || event.keyCode == kForwardDelete) && combo.modifiers == 0;
    // The order matters: finish() lifts the suspension and registers the old combinations again,
    // so set() below can register the new one for real when the slot has an action. Called before
    // finish(), set() would only try it.
    const auto recording = m_recording;
    recording->finish();
    removeMonitor();
    if (removes) {
        m_problem = m_hotKeys.set(std::nullopt, m_slot);
    } else if (!cancels) {
        m_problem = m_hotKeys.set(combo, m_slot);
    }
    emit changed();
    return true;
}

void CopilotHotKeyRow::removeMonitor()
{
    // The monitor may be the caller: it goes once this event is done.
    if (m_monitor) {
        m_monitor.release()->deleteLater();
    }
    disconnect(m_windowClosing);
    m_recording.reset();
    m_window.clear();
    emit changed();
}

void CopilotHotKeyRow::endRecording()
{
    if (m_recording) {
        const auto recording = m_recording;
        recording->finish();
    }
    // finish() does not call back into the row, so the monitor is removed here. An idle row skips
    // this and emits nothing.
    if (m_recording || m_monitor) {
        removeMonitor();
    }
}

CopilotHotKeysSection::CopilotHotKeysSection(CopilotHotKeys &hotKeys, const LocalKeyMonitorFactory &monitors,
                                             QObject *parent)
    : ShortcutRecorderSection(parent), m_toggle(new CopilotHotKeyRow(hotKeys, CopilotHotKeys::Slot::toggle, monitors, this)),
      m_hide(new CopilotHotKeyRow(hotKeys, CopilotHotKeys::Slot::hide, monitors, this))
{
}

QString CopilotHotKeysSection::header() const
{
    return tr("Copiloto");
}

QString CopilotHotKeysSection::footer() const
{
    return tr("Valem em qualquer app. O de esconder só funciona com o copiloto ligado.");
}

} // namespace vx
