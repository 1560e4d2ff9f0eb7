/*
 * Keeps callbacks in a map sorted by due time and then id, and runs them from the front as
 * advance() moves time.
 */
#include "support/manual_clock.h"

namespace vx::test {

int ManualClock::schedule(Millis delay, std::function<void()> callback)
{
    const int id = m_nextId++;
    // A negative delay counts as zero.
    const Millis due = m_now + std::max(Millis(0), delay);
    m_pending.emplace(std::make_pair(due.count(), id), Entry{due, id, std::move(callback)});
    return id;
}

void ManualClock::unschedule(int id)
{
    std::erase_if(m_pending, [id](const auto &entry) { return entry.second.id == id; });
}

void ManualClock::advance(Millis duration)
{
    const Millis target = m_now + duration;
    while (!m_pending.empty() && m_pending.begin()->second.due <= target) {
        // Taken out before it runs, so the callback may schedule or unschedule freely. With
        // advance(250), a callback due at 100 that schedules another in 100 has it run at 200.
        auto node = m_pending.extract(m_pending.begin());
        m_now = node.mapped().due;
        node.mapped().callback();
    }
    m_now = target;
}

std::optional<Millis> ManualClock::nextDue() const
{
    if (m_pending.empty()) {
        return std::nullopt;
    }
    return m_pending.begin()->second.due - m_now;
}

} // namespace vx::test
