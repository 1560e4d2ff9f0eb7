/*
 * Builds the hotkey manager over the live key source and probe, and makes pickers that read the
 * same probe.
 */
#include "dictation/live_hold_key.h"

#include "platform/key_characters.h"
#include "platform/key_event_source.h"

namespace vx {

// The manager keeps references to the source and probe; declared last, it is destroyed before
// them.
LiveHoldKey::LiveHoldKey(const HoldHotkey &hotkey, Clock &clock)
    : m_events(KeyEventSource::live()), m_probe(KeyStateProbe::live()), m_characters(KeyCharacters::live()),
      m_manager(std::make_unique<HotkeyManager>(hotkey, *m_events, *m_probe, clock))
{
}

LiveHoldKey::~LiveHoldKey() = default;

std::unique_ptr<HoldKeyPicker> LiveHoldKey::makePicker(VoiceSettings &settings, QObject *parent)
{
    constexpr int kinds = LocalKeyMonitor::keyDowns | LocalKeyMonitor::keyUps | LocalKeyMonitor::flagsChanges;
    return std::make_unique<HoldKeyPicker>(
        settings, LocalKeyMonitor::factory(kinds, true, m_probe.get(), m_characters.get()), parent);
}

} // namespace vx
