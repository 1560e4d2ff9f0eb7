/*
 * Offers the hold-key choices and records a custom chord from the keyboard. Between startRecording
 * and stopRecording the monitor feeds each event to capture, which collects keys through add in
 * the order pressed; finish then turns them into a preset or a custom binding and writes it to the
 * voice settings. The selection itself is not kept here: it is read from the settings each time,
 * and their change signal refreshes the pop-up.
 */
#include "dictation/hold_key_picker.h"

#include "speech/hotkey_recording.h"
#include "speech/key_label.h"
#include "speech/voice_settings.h"

namespace vx {

namespace {

constexpr quint16 kEscape = 53;
constexpr quint16 kCapsLock = 57;
constexpr qsizetype kMaxKeys = 3;
// Caps Lock is left out, so Esc still cancels a recording while it is on.
constexpr quint64 kHeldModifiers = ModifierFlag::shift | ModifierFlag::control | ModifierFlag::option |
                                   ModifierFlag::command | ModifierFlag::function;

// A modifier event does not say whether the key went down or up, so the flags decide. The general
// flag is shared by the left and right keys: when left Shift is let go while right Shift is held,
// it stays set, but the left key's device bit is clear and the answer is false. Where the flags
// carry no device bits, the general flag alone counts.
bool isModifierDown(quint16 keyCode, quint64 flags)
{
    const auto info = modifierKeyInfo(keyCode);
    if (!info || !(flags & info->flag)) {
        return false;
    }
    return !(flags & info->deviceMask) || (flags & info->deviceBit);
}

} // namespace

HoldKeyPicker::HoldKeyPicker(VoiceSettings &settings, LocalKeyMonitorFactory monitors, QObject *parent)
    : QObject(parent), m_settings(settings), m_monitors(std::move(monitors))
{
    connect(&m_settings, &VoiceSettings::hotkeyChanged, this, &HoldKeyPicker::selectionChanged);
}

HoldKeyPicker::~HoldKeyPicker()
{
    stopRecording();
}

QList<HoldHotkey> HoldKeyPicker::choices() const
{
    QList<HoldHotkey> shown;
    for (const HoldHotkey &preset : HoldHotkey::presets()) {
        if (preset.preset() != HoldHotkey::Preset::fnGlobe || m_settings.hotkey() == preset) {
            shown.append(preset);
        }
    }
    if (m_settings.hotkey().binding()) {
        shown.append(m_settings.hotkey());
    }
    return shown;
}

QStringList HoldKeyPicker::items() const
{
    QStringList names;
    for (const HoldHotkey &choice : choices()) {
        names.append(choice.preset() == HoldHotkey::Preset::fnGlobe
                         ? tr("%1 (não funciona neste teclado)").arg(choice.displayName())
                         : choice.displayName());
    }
    return names;
}

int HoldKeyPicker::currentIndex() const
{
    return int(choices().indexOf(m_settings.hotkey()));
}

QString HoldKeyPicker::recordingText() const
{
    return m_recorded.isEmpty() ? tr("Aperte até 3 teclas…") : KeyLabel::chordLabel(m_recorded, m_recordedCharacters);
}

QString HoldKeyPicker::hint() const
{
    return tr("Segure %1 para ditar. Um toque rápido ou um atalho com ela não envia nada.")
        .arg(m_settings.hotkey().displayName());
}

void HoldKeyPicker::choose(int index)
{
    const QList<HoldHotkey> shown = choices();
    // The list is rebuilt here, so an index from an older, longer list, or -1 for no selection, is
    // ignored when out of range.
    if (index >= 0 && index < shown.size()) {
        m_settings.setHotkey(shown.at(index));
    }
}

void HoldKeyPicker::startRecording()
{
    if (m_recording) {
        return;
    }
    // Set before the monitor exists, because capture refuses events while this is false.
    m_recording = true;
    m_recorded.clear();
    m_recordedCharacters.clear();
    HotkeyRecording::begin();
    m_monitor = m_monitors([this](const KeyEvent &event) { return capture(event); });
    emit recordingChanged();
}

void HoldKeyPicker::stopRecording()
{
    if (m_monitor) {
        // The monitor may be the caller: it goes once this event is done.
        m_monitor.release()->deleteLater();
    }
    // Keeps begin and end of HotkeyRecording paired: a second stop, or the destructor after a
    // finished recording, must not end it again.
    if (!m_recording) {
        return;
    }
    m_recording = false;
    m_recorded.clear();
    m_recordedCharacters.clear();
    HotkeyRecording::end();
    emit recordingChanged();
}

bool HoldKeyPicker::capture(const KeyEvent &event)
{
    if (!m_recording) {
        return false;
    }
    switch (event.type) {
    case KeyEvent::Type::keyDown:
        if (event.keyCode == kEscape && m_recorded.isEmpty() && !(event.flags & kHeldModifiers)) {
            stopRecording();
            return true;
        }
        // A key already held when the recording began only repeats, so it never starts a chord;
        // once a chord has begun, repeats are swallowed.
        if (event.isRepeat) {
            return !m_recorded.isEmpty();
        }
        return add(event.keyCode, event.characters);
    case KeyEvent::Type::keyUp:
        // Only the first key ends the chord. Pressing A, then B, letting go of B and then A
        // records both, since a released later key stays in the list.
        if (!m_recorded.isEmpty() && event.keyCode == m_recorded.first()) {
            finish();
            return true;
        }
        return m_recorded.contains(event.keyCode);
    case KeyEvent::Type::flagsChanged:
        if (event.keyCode == kCapsLock || !modifierKeyInfo(event.keyCode)) {
            return false;
        }
        if (isModifierDown(event.keyCode, event.flags)) {
            return add(event.keyCode, std::nullopt);
        }
        if (!m_recorded.isEmpty() && event.keyCode == m_recorded.first()) {
            finish();
            return true;
        }
        return !m_recorded.isEmpty();
    }
    return false;
}

bool HoldKeyPicker::add(quint16 keyCode, const std::optional<QString> &characters)
{
    if (keyCode == kCapsLock) {
        return false;
    }
    if (m_recorded.contains(keyCode) || m_recorded.size() >= kMaxKeys) {
        return true;
    }
    m_recorded.append(keyCode);
    if (characters) {
        m_recordedCharacters.insert(keyCode, *characters);
    }
    // Sent before finish, which clears the list, so the third key is still seen in the recording
    // text.
    emit recordingChanged();
    if (m_recorded.size() == kMaxKeys) {
        finish();
    }
    return true;
}

void HoldKeyPicker::finish()
{
    // Keys and label are taken before stopRecording, which clears what they are made from.
    const QList<quint16> keys = KeyBinding::normalized(m_recorded);
    if (keys.isEmpty()) {
        stopRecording();
        return;
    }
    const QString label = KeyLabel::chordLabel(keys, m_recordedCharacters);
    stopRecording();
    for (const HoldHotkey &preset : HoldHotkey::presets()) {
        // A chord equal to a preset is saved as that preset, so the pop-up selects the existing
        // row instead of adding a custom one.
        if (preset.keyCodes() == keys) {
            m_settings.setHotkey(preset);
            return;
        }
    }
    m_settings.setHotkey(HoldHotkey(KeyBinding{keys, label}));
}

} // namespace vx
