/*
 * Keeps a sorted list of unanswered invitations in step with whole lists from load(), single
 * events through apply() and the user's own answers. Changes are made on a copy and handed to
 * setPending() or setAnswering(), which signal only a real difference. Loads and answers suspend
 * while the service works, so they note the generation first and compare it afterwards; reset()
 * raises it to make their results stale. What happens during a load is recorded and replayed over
 * the list it brings.
 */
#include "sharing/invites_store.h"

#include "service/api_error.h"

#include <algorithm>
#include <optional>
#include <variant>

namespace vx {

namespace {

bool holds(const QList<PendingInvite> &list, const PendingInvite::Key &key)
{
    return std::any_of(list.cbegin(), list.cend(), [&key](const PendingInvite &invite) { return invite.key() == key; });
}

bool isInvitationEvent(const NoteEvent &event)
{
    return std::holds_alternative<NoteEvent::InviteUpsert>(event.payload) ||
           std::holds_alternative<NoteEvent::InviteRemoved>(event.payload);
}

} // namespace

InvitesStore::InvitesStore(std::shared_ptr<InvitesAPI> api, QObject *parent) : QObject(parent), m_api(std::move(api)) {}

InvitesStore::~InvitesStore()
{
    *m_alive = false;
}

bool InvitesStore::before(const PendingInvite &a, const PendingInvite &b)
{
    if (a.createdAt != b.createdAt) {
        return a.createdAt > b.createdAt;
    }
    return a.id < b.id;
}

void InvitesStore::sort(QList<PendingInvite> &list)
{
    // A note and a folder with the same id and time compare equal, and the stable sort then leaves
    // them in their given order.
    std::stable_sort(list.begin(), list.end(), &InvitesStore::before);
}

bool InvitesStore::removeKey(QList<PendingInvite> &list, const PendingInvite::Key &key)
{
    return list.removeIf([&key](const PendingInvite &invite) { return invite.key() == key; }) > 0;
}

bool InvitesStore::merge(QList<PendingInvite> &list, const NoteEvent &event)
{
    if (const auto *upsert = std::get_if<NoteEvent::InviteUpsert>(&event.payload)) {
        // The old entry goes first, so an upsert of a held key replaces it rather than doubling
        // it, and the false returned then keeps apply() from announcing it as new.
        const bool present = removeKey(list, upsert->invite.key());
        list.append(upsert->invite);
        sort(list);
        return !present;
    }
    if (const auto *removed = std::get_if<NoteEvent::InviteRemoved>(&event.payload)) {
        // A removal keeps the order as it is.
        removeKey(list, PendingInvite::Key{removed->kind, removed->id});
    }
    return false;
}

void InvitesStore::setPending(QList<PendingInvite> pending)
{
    if (pending == m_pending) {
        return;
    }
    m_pending = std::move(pending);
    emit pendingChanged();
}

void InvitesStore::setAnswering(QSet<PendingInvite::Key> answering)
{
    if (answering == m_answering) {
        return;
    }
    m_answering = std::move(answering);
    emit answeringChanged();
}

QCoro::Task<> InvitesStore::load()
{
    if (!m_api) {
        co_return;
    }
    // The coroutine's own share of the flag outlives the store, so it can be read after the wait,
    // when the members may be gone.
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    ++m_loadsInFlight;
    std::optional<QList<PendingInvite>> answer;
    try {
        answer = co_await m_api->invites();
    } catch (const APIError &) {
        // The next load (the next connection, the next account load) tries
        // again; the list stays as it was.
    }
    if (!*alive) {
        co_return;
    }
    // With A and B from the service, a removal of B that arrived meanwhile and A answered
    // meanwhile, the replay leaves an empty list.
    if (answer && generation == m_generation) {
        QList<PendingInvite> list = *answer;
        sort(list);
        // The service may have made its list before these arrived.
        for (const NoteEvent &event : std::as_const(m_duringLoad)) {
            merge(list, event);
        }
        for (const PendingInvite::Key &key : std::as_const(m_answeredDuringLoad)) {
            removeKey(list, key);
        }
        setPending(std::move(list));
    }
    // With two loads in flight the first to end goes from 2 to 1 and keeps the records, which the
    // second still has to replay.
    if (--m_loadsInFlight == 0) {
        m_duringLoad.clear();
        m_answeredDuringLoad.clear();
    }
}

void InvitesStore::apply(const NoteEvent &event)
{
    if (!isInvitationEvent(event)) {
        return;
    }
    if (m_loadsInFlight > 0) {
        m_duringLoad.append(event);
    }
    const auto *upsert = std::get_if<NoteEvent::InviteUpsert>(&event.payload);
    if (upsert) {
        // The service lists it again after it was answered here.
        m_answeredDuringLoad.remove(upsert->invite.key());
    }
    QList<PendingInvite> list = m_pending;
    const bool arrived = merge(list, event);
    setPending(std::move(list));
    if (arrived && onArrived) {
        // A copy is called, so a handler that replaces onArrived doesn't destroy itself while it
        // runs.
        const auto told = onArrived;
        told(upsert->invite);
    }
}

QCoro::Task<> InvitesStore::answer(PendingInvite invite, bool accept)
{
    const PendingInvite::Key key = invite.key();
    if (!m_api || m_answering.contains(key)) {
        co_return;
    }
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    QSet<PendingInvite::Key> answering = m_answering;
    answering.insert(key);
    setAnswering(std::move(answering));
    if (m_loadsInFlight > 0) {
        m_answeredDuringLoad.insert(key);
    }
    QList<PendingInvite> list = m_pending;
    removeKey(list, key);
    setPending(std::move(list));

    std::optional<APIError> failure;
    try {
        co_await m_api->answerInvite(invite.kind, invite.id, accept);
    } catch (const APIError &error) {
        // 404: the invitation no longer exists at the service; answered.
        if (!error.isServer(404)) {
            failure = error;
        }
    }
    // After a reset the list and the marks belong to the next account.
    if (*alive && generation == m_generation) {
        if (failure) {
            // A load still in flight would otherwise strip the invitation that is being put back.
            m_answeredDuringLoad.remove(key);
            // A load or an event may have brought it back already; adding it again would give two
            // rows of one key.
            if (!holds(m_pending, key)) {
                QList<PendingInvite> restored = m_pending;
                restored.append(invite);
                sort(restored);
                setPending(std::move(restored));
            }
        }
        QSet<PendingInvite::Key> remaining = m_answering;
        remaining.remove(key);
        setAnswering(std::move(remaining));
    }
    // Thrown last, once the list and the mark are restored, and also when the store is gone or was
    // reset.
    if (failure) {
        throw *failure;
    }
}

void InvitesStore::reset()
{
    setPending({});
    setAnswering({});
    // m_loadsInFlight stays as it is: the interrupted loads still end and count themselves down.
    ++m_generation;
    m_duringLoad.clear();
    m_answeredDuringLoad.clear();
}

} // namespace vx
