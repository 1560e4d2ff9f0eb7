/*
 * Wires the live desktop pieces into one set of copilot hot keys and hands out settings sections
 * that all work on that set.
 */
#include "copilot/live_copilot_hot_keys.h"

#include "platform/hot_key_registrar.h"
#include "platform/key_characters.h"
#include "platform/key_event_source.h"

namespace vx {

// Members are built in declaration order, so the registry and m_characters exist before m_hotKeys
// borrows them, and are destroyed after it.
LiveCopilotHotKeys::LiveCopilotHotKeys(Defaults &defaults)
    : m_registrar(HotKeyRegistrar::live()), m_registry(std::make_unique<GlobalHotKeys>(*m_registrar)),
      m_characters(KeyCharacters::live()), m_probe(KeyStateProbe::live()),
      m_hotKeys(std::make_unique<CopilotHotKeys>(
          defaults, *m_registry, [characters = m_characters.get()](quint16 code) { return characters->character(code); }))
{
}

LiveCopilotHotKeys::~LiveCopilotHotKeys() = default;

std::unique_ptr<CopilotHotKeysSection> LiveCopilotHotKeys::makeSection(QObject *parent)
{
    return std::make_unique<CopilotHotKeysSection>(
        *m_hotKeys, LocalKeyMonitor::factory(LocalKeyMonitor::keyDowns, true, m_probe.get(), m_characters.get()), parent);
}

} // namespace vx
