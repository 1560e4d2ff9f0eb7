#pragma once

#include "copilot/copilot_hot_key_row.h"
#include "copilot/copilot_hot_keys.h"
#include "copilot/global_hot_key.h"

#include <memory>

namespace vx {

class Defaults;
class HotKeyRegistrar;
class KeyCharacters;
class KeyStateProbe;

// The copilot's hot keys on this desktop: grabs on the X server, key
// characters from its layout, and the settings section that records them.
// The application makes one when it has a copilot; nothing is registered
// until a slot gets its action.
class LiveCopilotHotKeys {
public:
    // `defaults` must outlive this object.
    explicit LiveCopilotHotKeys(Defaults &defaults);
    ~LiveCopilotHotKeys();
    LiveCopilotHotKeys(const LiveCopilotHotKeys &) = delete;
    LiveCopilotHotKeys &operator=(const LiveCopilotHotKeys &) = delete;

    CopilotHotKeys &hotKeys() { return *m_hotKeys; }
    // The "Copiloto" section of the assistant's settings, for one window.
    std::unique_ptr<CopilotHotKeysSection> makeSection(QObject *parent = nullptr);

private:
    std::unique_ptr<HotKeyRegistrar> m_registrar;
    std::unique_ptr<GlobalHotKeys> m_registry;
    std::unique_ptr<KeyCharacters> m_characters;
    std::unique_ptr<KeyStateProbe> m_probe;
    std::unique_ptr<CopilotHotKeys> m_hotKeys;
};

} // namespace vx
