/*
 * Backs the voice settings page: it passes switches and vocabulary terms through to their stores,
 * and watches the permissions and the dictation key. Setters write to the store, and the store's
 * own change signal is relayed to the view, so a change made elsewhere shows up too. Permission
 * state is polled by a timer that runs while the page is shown, so the view must report its
 * visibility through setShown().
 */
#include "dictation/voice_settings_view.h"

#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"

namespace vx {

VoiceSettingsView::VoiceSettingsView(VoiceSettings &settings, VocabularyStore &vocabulary,
                                     const AccessibilityPermission &permission, std::unique_ptr<HoldKeyPicker> picker,
                                     Clock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_vocabulary(vocabulary), m_permission(permission),
      m_picker(std::move(picker)), m_clock(clock)
{
    connect(&settings, &VoiceSettings::enabledChanged, this, &VoiceSettingsView::enabledChanged);
    connect(&settings, &VoiceSettings::pressReturnAfterPasteChanged, this,
            &VoiceSettingsView::pressReturnAfterPasteChanged);
    connect(&settings, &VoiceSettings::sendToTolvarWithoutTextFieldChanged, this,
            &VoiceSettingsView::sendToTolvarWithoutTextFieldChanged);
    connect(&vocabulary, &VocabularyStore::termsChanged, this, &VoiceSettingsView::termsChanged);
    // A hidden page skips this, since showing it refreshes anyway.
    connect(&settings, &VoiceSettings::hotkeyChanged, this, [this] {
        if (m_shown) {
            refresh();
        }
    });
}

// Goes through setShown() to drop the timer, whose callback captures this object, and to end a key
// recording. On a hidden page it does nothing, as no timer is pending then.
VoiceSettingsView::~VoiceSettingsView()
{
    setShown(false);
}

bool VoiceSettingsView::enabled() const
{
    return m_settings.enabled();
}

void VoiceSettingsView::setEnabled(bool enabled)
{
    m_settings.setEnabled(enabled);
    // Permissions are requested on turning on, not on turning off. The refresh shows the new state
    // without waiting for the next poll.
    if (enabled) {
        m_permission.requestAll();
        refresh();
    }
}

bool VoiceSettingsView::pressReturnAfterPaste() const
{
    return m_settings.pressReturnAfterPaste();
}

void VoiceSettingsView::setPressReturnAfterPaste(bool press)
{
    m_settings.setPressReturnAfterPaste(press);
}

bool VoiceSettingsView::sendToTolvarWithoutTextField() const
{
    return m_settings.sendToTolvarWithoutTextField();
}

void VoiceSettingsView::setSendToTolvarWithoutTextField(bool send)
{
    m_settings.setSendToTolvarWithoutTextField(send);
}

QStringList VoiceSettingsView::terms() const
{
    return m_vocabulary.terms();
}

void VoiceSettingsView::setNewTerm(const QString &term)
{
    if (term != m_newTerm) {
        m_newTerm = term;
        emit newTermChanged();
    }
}

// Spaces and tabs count as blank: " a" can be added, while an empty or all-space term cannot.
// Whether the term is accepted is still up to the store in add().
bool VoiceSettingsView::canAdd() const
{
    for (QChar c : m_newTerm) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
            return true;
        }
    }
    return false;
}

void VoiceSettingsView::add()
{
    // A term the store refuses stays in the field, so the user can correct it.
    if (m_vocabulary.add(m_newTerm)) {
        setNewTerm(QString());
    }
}

void VoiceSettingsView::remove(const QString &term)
{
    m_vocabulary.remove(term);
}

// The view passes the pane as a number; one outside 0 to 2 is ignored.
void VoiceSettingsView::openSettings(int pane)
{
    switch (pane) {
    case 0: m_permission.openSettings(AccessibilityPermission::Pane::accessibility); break;
    case 1: m_permission.openSettings(AccessibilityPermission::Pane::inputMonitoring); break;
    case 2: m_permission.openSettings(AccessibilityPermission::Pane::microphone); break;
    default: break;
    }
}

// The early return keeps a repeated call from starting a second timer chain. Hiding also stops a
// key recording in progress, if there is a picker.
void VoiceSettingsView::setShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    if (m_timer != 0) {
        m_clock.unschedule(m_timer);
        m_timer = 0;
    }
    if (shown) {
        refresh();
        schedule();
    } else if (m_picker) {
        m_picker->stopRecording();
    }
}

// Each timer fires once and arms the next. The id is zeroed first, because 0 means that none is
// pending and setShown() must not unschedule one that has already fired.
void VoiceSettingsView::schedule()
{
    m_timer = m_clock.schedule(kRefresh, [this] {
        m_timer = 0;
        refresh();
        schedule();
    });
}

// The key check depends on the current hotkey, which is why a hotkey change comes here too. Both
// values are stored before the single signal, so a listener reads a matching pair, and an
// unchanged poll stays silent.
void VoiceSettingsView::refresh()
{
    const AccessibilityPermission::State state = m_permission.state();
    const bool keyTaken = m_permission.keyHeldElsewhere(m_settings.hotkey());
    if (state != m_state || keyTaken != m_keyTaken) {
        m_state = state;
        m_keyTaken = keyTaken;
        emit statusChanged();
    }
}

} // namespace vx
