#pragma once

#include "dictation/hold_key_picker.h"
#include "dictation/hotkey_manager.h"

#include <memory>

namespace vx {

class KeyCharacters;
class KeyEventSource;
class KeyStateProbe;
class VoiceSettings;

// The dictation hold key on this desktop: its watcher over the X server's
// keyboard (created stopped) and the voice settings' picker that records a
// new one.
class LiveHoldKey {
public:
    // `clock` must outlive this object.
    LiveHoldKey(const HoldHotkey &hotkey, Clock &clock);
    ~LiveHoldKey();
    LiveHoldKey(const LiveHoldKey &) = delete;
    LiveHoldKey &operator=(const LiveHoldKey &) = delete;

    HotkeyManager &manager() { return *m_manager; }
    // The picker of one voice settings window, choosing `settings.hotkey`.
    std::unique_ptr<HoldKeyPicker> makePicker(VoiceSettings &settings, QObject *parent = nullptr);

private:
    std::unique_ptr<KeyEventSource> m_events;
    std::unique_ptr<KeyStateProbe> m_probe;
    std::unique_ptr<KeyCharacters> m_characters;
    std::unique_ptr<HotkeyManager> m_manager;
};

} // namespace vx
