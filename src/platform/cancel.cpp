/*
 * Keeps the callbacks registered through tokens and runs them when their source is cancelled.
 * Nothing here locks, so a source and its tokens belong on one thread.
 */
#include "platform/cancel.h"

namespace vx {

int CancelToken::onCancel(std::function<void()> callback) const
{
    if (!m_state) {
        return 0;
    }
    if (m_state->cancelled) {
        callback();
        return 0;
    }
    const int id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancelToken::unregister(int id) const
{
    if (!m_state || id == 0) {
        return;
    }
    auto &callbacks = m_state->callbacks;
    // During cancel() the list has already been moved out, so this no longer stops a callback of
    // that batch.
    std::erase_if(callbacks, [id](const auto &entry) { return entry.first == id; });
}

void CancelSource::cancel()
{
    if (m_state->cancelled) {
        return;
    }
    // Set before the callbacks run, so one registered from inside a callback runs at once.
    m_state->cancelled = true;
    // Callbacks may register or unregister others while we run them.
    auto callbacks = std::move(m_state->callbacks);
    m_state->callbacks.clear();
    for (auto &entry : callbacks) {
        entry.second();
    }
}

} // namespace vx
