/*
 * Mirrors the service's list of waiting requests and sends the owner's decisions. Live events
 * queue reloads through apply(), and load() replaces the list and announces new ids. A decision by
 * id loads first, then passes the gate, leaves the list and is sent. Coroutines keep a copy of
 * m_alive to learn after a wait whether the store still exists.
 */
#include "assistant/approvals_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "service/api_error.h"

#include <algorithm>
#include <variant>

namespace vx {

// One reload started by a live event; the next one waits for it to end.
struct ApprovalsStore::Reload {
    bool done = false;
    WaitList finished;

    void finish()
    {
        // Set before waking, so that a resumed waiter leaves its loop and a later reload that
        // finds it true does not wait at all.
        done = true;
        finished.wakeAll();
    }
};

ApprovalsStore::ApprovalsStore(std::shared_ptr<ApprovalsAPI> api, std::shared_ptr<ApprovalGate> gate, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_gate(std::move(gate))
{
}

ApprovalsStore::~ApprovalsStore()
{
    *m_alive = false;
}

void ApprovalsStore::setPending(QList<AgentApproval> pending)
{
    if (pending == m_pending) {
        return;
    }
    m_pending = std::move(pending);
    emit pendingChanged();
}

QCoro::Task<> ApprovalsStore::load()
{
    if (!m_api) {
        co_return;
    }
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    QList<AgentApproval> answer;
    try {
        answer = co_await m_api->approvals();
    } catch (const APIError &error) {
        qCCritical(lcApprovals).noquote() << QStringLiteral("aprovações: %1").arg(error.userMessage());
        co_return;
    }
    // m_alive is tested first because m_generation can only be read while the store exists.
    if (!*alive || generation != m_generation) {
        co_return;
    }
    setPending(answer);
    // Walks the local answer, since a handler may change m_pending during the loop.
    for (const AgentApproval &approval : answer) {
        if (m_seen.contains(approval.id)) {
            continue;
        }
        // Marked before the handler runs, so that a load started from inside it does not announce
        // the same id again.
        m_seen.insert(approval.id);
        if (onArrived) {
            const auto told = onArrived;
            told(approval);
            if (!*alive) {
                co_return;
            }
        }
    }
}

void ApprovalsStore::apply(const NoteEvent &event)
{
    if (!std::holds_alternative<NoteEvent::Approvals>(event.payload) || !m_api) {
        return;
    }
    // Reloads form a chain: of three quick events, the third waits for the second, which waits for
    // the first.
    auto previous = m_reloading;
    auto reload = std::make_shared<Reload>();
    m_reloading = reload;
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    spawn(lcApprovals(), "reload", [this, alive, previous, reload, generation]() -> QCoro::Task<> {
        while (previous && !previous->done) {
            co_await previous->finished.wait();
        }
        if (*alive && generation == m_generation) {
            co_await load();
        }
        // Reached even when a reset made the load be skipped; otherwise the next reload in the
        // chain would wait forever.
        reload->finish();
    });
}

QCoro::Task<bool> ApprovalsStore::decide(AgentApproval approval, bool approve)
{
    if (!m_api) {
        co_return false;
    }
    const auto alive = m_alive;
    const OwnerCheck check = co_await m_gate->authorize(approval, approve);
    if (!*alive) {
        co_return false;
    }
    if (check != OwnerCheck::confirmed) {
        // Nothing was sent: the request stays pending, and where the owner
        // could not even be asked they are told why.
        const QString why = ApprovalGate::whyNot(check);
        if (!why.isEmpty()) {
            qCWarning(lcApprovals).noquote() << QStringLiteral("aprovação %1: o dono não pôde ser confirmado").arg(approval.id);
            m_lastFailure = why;
            emit lastFailureChanged();
        }
        co_return false;
    }
    // Read after the owner's check, so that changes made to the list meanwhile are kept. The
    // request disappears before the service answers.
    QList<AgentApproval> remaining = m_pending;
    remaining.removeIf([&approval](const AgentApproval &item) { return item.id == approval.id; });
    setPending(std::move(remaining));
    std::optional<APIError> failure;
    try {
        co_await m_api->decideApproval(approval.id, approve);
    } catch (const APIError &error) {
        // Kept for later because co_await is not allowed inside a catch block.
        failure = error;
    }
    // Needs no m_alive test: the decision was delivered either way, and no member is used.
    if (!failure) {
        co_return true;
    }
    if (!*alive) {
        co_return false;
    }
    const QString message = failure->userMessage();
    qCCritical(lcApprovals).noquote() << QStringLiteral("aprovação %1: %2").arg(approval.id, message);
    m_lastFailure = message;
    emit lastFailureChanged();
    // Brings the request back if the service still lists it, without announcing it twice, as its
    // id is in m_seen.
    co_await load();
    co_return false;
}

QCoro::Task<ApprovalOutcome> ApprovalsStore::decide(QString id, bool approve)
{
    const auto alive = m_alive;
    // When this load fails, the search below runs on the list held before.
    co_await load();
    if (!*alive) {
        co_return ApprovalOutcome::refused;
    }
    const auto found = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                    [&id](const AgentApproval &approval) { return approval.id == id; });
    if (found == m_pending.cend() || isBlankRequest(found->text)) {
        co_return ApprovalOutcome::notPending;
    }
    const AgentApproval approval = *found;
    const bool sent = co_await decide(approval, approve);
    co_return sent ? ApprovalOutcome::done : ApprovalOutcome::refused;
}

QList<AgentApproval> ApprovalsStore::forNote(const QString &noteId) const
{
    QList<AgentApproval> found;
    for (const AgentApproval &approval : m_pending) {
        if (approval.noteId == noteId) {
            found.append(approval);
        }
    }
    return found;
}

void ApprovalsStore::clearFailure()
{
    if (m_lastFailure) {
        m_lastFailure.reset();
        emit lastFailureChanged();
    }
}

void ApprovalsStore::reset()
{
    // Loads in progress see the new number and drop their answers. Forgetting m_reloading lets the
    // next event start without waiting for an old reload.
    ++m_generation;
    m_reloading.reset();
    m_seen.clear();
    setPending({});
    clearFailure();
}

} // namespace vx
