/*
 * Runs at most one current fetch loop per ticket, identified by a number in the shared Core.
 * request starts a loop, which fetches, pauses after a failure and tries again; success either
 * delivers the ticket or stores it for takeFresh. The loop holds Core only weakly across its waits
 * and compares its number after them, which is how cancel and destruction reach it.
 */
#include "editor/editor_ticket.h"

#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

// The waker is built from the member clock, since the parameter of the same name has already been
// moved from; clock must therefore stay declared before waker.
struct EditorTicket::Core {
    Core(std::shared_ptr<Clock> clock, Fetch fetch, IsGone isGone, Deliver deliver)
        : clock(std::move(clock)), fetch(std::move(fetch)), isGone(std::move(isGone)), deliver(std::move(deliver)),
          waker(*this->clock)
    {
    }

    // The limit is exclusive: a ticket held for 239 s is fresh, one held for exactly 240 s is not.
    bool fresh() const { return held && clock->now() - held->second < kFreshFor; }

    std::shared_ptr<Clock> clock;
    Fetch fetch;
    IsGone isGone;
    Deliver deliver;
    // The running loop's id; 0 when none runs. A loop that finds another id
    // here was cancelled.
    quint64 loop = 0;
    // Starts at 1 because 0 means that no loop runs.
    quint64 nextLoop = 1;
    std::optional<std::pair<WSTicket, Millis>> held;
    bool editorWaiting = false;
    Waker waker;
};

EditorTicket::EditorTicket(std::shared_ptr<Clock> clock, Fetch fetch, IsGone isGone, Deliver deliver)
    : m_core(std::make_shared<Core>(std::move(clock), std::move(fetch), std::move(isGone), std::move(deliver)))
{
}

EditorTicket::~EditorTicket()
{
    cancel();
}

Millis EditorTicket::pause(int attempt)
{
    // Attempt 4 gives 16 s; attempt 5 would give 32 s, past the cap. Returning early also keeps
    // the shift below small.
    if (attempt >= 5) {
        return kMaxPause;
    }
    return std::min<Millis>(Millis(1000LL << attempt), kMaxPause);
}

void EditorTicket::request()
{
    Core &core = *m_core;
    if (core.loop != 0) {
        return;
    }
    if (core.held) {
        if (core.fresh()) {
            return;
        }
        core.held.reset();
    }
    // A new number for each loop lets a cancelled one, still suspended, notice that it was
    // replaced.
    const quint64 id = core.nextLoop++;
    core.loop = id;
    std::weak_ptr<Core> weak = m_core;
    spawn(lcEditor(), "ticket", [weak, id]() { return loop(weak, id); });
}

QCoro::Task<> EditorTicket::loop(std::weak_ptr<Core> weak, quint64 id)
{
    int attempt = 0;
    while (true) {
        auto core = weak.lock();
        if (!core || core->loop != id) {
            co_return;
        }
        // The loop's own copy: the owner may go away while it waits.
        Fetch fetch = core->fetch;
        // Holding this reference across the fetch would keep Core alive after its owner is gone.
        core.reset();
        std::optional<WSTicket> ticket;
        bool gone = false;
        try {
            auto pending = fetch();
            ticket = co_await std::move(pending);
        } catch (const APIError &error) {
            if (auto current = weak.lock()) {
                gone = current->isGone(error);
            } else {
                gone = true;
            }
        } catch (...) {
            // Not a service answer at all: retrying would meet it again.
            gone = true;
        }
        core = weak.lock();
        if (!core) {
            co_return;
        }
        if (ticket) {
            // A loop cancelled during its fetch brings nothing: its owner
            // has given up on this ticket.
            if (core->loop != id) {
                co_return;
            }
            // Cleared before delivering, so a request made from inside the callback can start a
            // new loop.
            core->loop = 0;
            if (core->editorWaiting) {
                core->editorWaiting = false;
                Deliver deliver = core->deliver;
                deliver(ticket->ticket);
            } else {
                core->held = std::make_pair(*ticket, core->clock->now());
            }
            co_return;
        }
        // A cancelled loop must leave its successor's number alone: if loop 1 fails after loop 2
        // began, the field stays 2.
        if (gone || core->loop != id) {
            if (core->loop == id) {
                core->loop = 0;
            }
            co_return;
        }
        const Millis wait = pause(attempt);
        ++attempt;
        Waker &waker = core->waker;
        core.reset();
        co_await waker.sleep(wait);
    }
}

void EditorTicket::wake()
{
    m_core->waker.wake();
}

std::optional<WSTicket> EditorTicket::takeFresh(bool keep)
{
    Core &core = *m_core;
    if (!core.held) {
        return std::nullopt;
    }
    if (!core.fresh()) {
        core.held.reset();
        return std::nullopt;
    }
    WSTicket ticket = core.held->first;
    if (!keep) {
        core.held.reset();
    }
    return ticket;
}

void EditorTicket::cancel()
{
    // Zeroed before waking, so the woken loop finds a different number and ends instead of
    // fetching again.
    m_core->loop = 0;
    m_core->waker.wake();
}

bool EditorTicket::editorWaiting() const
{
    return m_core->editorWaiting;
}

void EditorTicket::setEditorWaiting(bool waiting)
{
    m_core->editorWaiting = waiting;
}

bool EditorTicket::isFetching() const
{
    // Also true during the pause between two attempts.
    return m_core->loop != 0;
}

bool EditorTicket::holdsTicket() const
{
    // Does not check age, so a stale ticket still counts until request or takeFresh drops it.
    return m_core->held.has_value();
}

} // namespace vx
