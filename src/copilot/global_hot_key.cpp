/*
 * Ties each key combination grabbed from the desktop to an action through a table keyed by id.
 * registerCombo() fills the table, the registrar's press callback looks actions up in it, and
 * unregister() takes them out. The table belongs to GlobalHotKeys and registrations hold it
 * weakly, so giving one back after the registry is gone does nothing.
 */
#include "copilot/global_hot_key.h"

#include "platform/hot_key_registrar.h"

namespace vx {

namespace {

quint32 registrarModifiers(quint32 modifiers)
{
    quint32 result = 0;
    result |= (modifiers & HotKeyCombo::kControl) ? quint32(HotKeyRegistrar::ctrl) : 0u;
    result |= (modifiers & HotKeyCombo::kOption) ? quint32(HotKeyRegistrar::alt) : 0u;
    result |= (modifiers & HotKeyCombo::kShift) ? quint32(HotKeyRegistrar::shift) : 0u;
    result |= (modifiers & HotKeyCombo::kCommand) ? quint32(HotKeyRegistrar::super) : 0u;
    return result;
}

} // namespace

class GlobalHotKeys::Registration final : public HotKeyRegistration {
public:
    Registration(HotKeyRegistrar &registrar, std::weak_ptr<QHash<quint32, std::function<void()>>> actions, quint32 id)
        : m_registrar(registrar), m_actions(std::move(actions)), m_id(id)
    {
    }

    void unregister() override
    {
        // remove() returns how many entries went, so a second call finds none and the id is
        // released once.
        if (const auto actions = m_actions.lock(); actions && actions->remove(m_id) > 0) {
            m_registrar.release(m_id);
        }
    }

private:
    HotKeyRegistrar &m_registrar;
    std::weak_ptr<QHash<quint32, std::function<void()>>> m_actions;
    quint32 m_id;
};

GlobalHotKeys::GlobalHotKeys(HotKeyRegistrar &registrar)
    : m_registrar(registrar), m_actions(std::make_shared<QHash<quint32, std::function<void()>>>())
{
    m_registrar.onPressed = [this](quint32 id) { pressed(id); };
}

GlobalHotKeys::~GlobalHotKeys()
{
    // The callback captures this object, so it must not outlast it.
    m_registrar.onPressed = nullptr;
}

std::unique_ptr<HotKeyRegistration> GlobalHotKeys::registerCombo(const HotKeyCombo &combo,
                                                                 std::function<void()> action)
{
    const quint32 id = m_nextId++;
    // A code above 16 bits is refused before the cast, which would turn 0x10041 into 0x0041 and
    // grab another key.
    if (combo.keyCode > 0xFFFF || !m_registrar.grab(id, quint16(combo.keyCode), registrarModifiers(combo.modifiers))) {
        return nullptr;
    }
    m_actions->insert(id, std::move(action));
    return std::make_unique<Registration>(m_registrar, m_actions, id);
}

void GlobalHotKeys::pressed(quint32 id)
{
    const auto found = m_actions->constFind(id);
    if (found == m_actions->cend() || !*found) {
        return;
    }
    // The action runs from a copy, since it may unregister its own key and so remove the entry.
    const auto action = *found;
    action();
}

} // namespace vx
