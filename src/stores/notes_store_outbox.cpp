#include "stores/notes_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/preview_line.h"

#include <algorithm>

namespace vx {

namespace {

constexpr Millis kFirstRetryDelay = 1s;
// The longest wait a service may ask for before the next try.
constexpr Millis kMaxServiceWait = 1h;

// What a failed send means for the outbox.
enum class Failure {
    // The service was not reached, refused this session, or said it cannot
    // answer anyone now: nothing else is sent in this pass.
    everything,
    // This one change could not be taken now; it is tried again later.
    thisEntry,
    // The service will not take this change.
    refused,
};

Failure classify(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Offline:
    case APIError::Kind::Unauthorized:
        return Failure::everything;
    case APIError::Kind::InvalidResponse:
        return Failure::refused;
    case APIError::Kind::Server:
        if (error.status() == 503 || (error.status() == 429 && error.retryAfter())) {
            return Failure::everything;
        }
        if (error.status() >= 500 || error.status() == 408 || error.status() == 429) {
            return Failure::thisEntry;
        }
        return Failure::refused;
    }
    return Failure::refused;
}

// A create answered so names an id whose note the service deleted: the
// note is gone, as if its removal had been announced.
bool isDeletedId(const APIError &error)
{
    return error.isServer(409);
}

NotesAPI::NewNote newNoteBody(const Note &note)
{
    NotesAPI::NewNote body;
    body.id = note.id;
    body.color = note.color;
    body.font = note.font;
    body.fontSize = note.fontSize;
    body.translucent = note.translucent;
    body.layout = note.layout;
    if (note.kind == NoteKind::board) {
        body.kind = NoteKind::board;
        const QList<PreviewLine> lines = PreviewLine::parse(note.preview);
        body.title = lines.isEmpty() ? QString() : lines.first().text;
    }
    return body;
}

NotesAPI::Patch appearancePatch(const Note &note)
{
    NotesAPI::Patch patch;
    patch.color = note.color;
    patch.font = note.font;
    patch.fontSize = note.fontSize;
    patch.translucent = note.translucent;
    patch.temporary = note.temporary;
    patch.resetTz = note.resetTz;
    patch.compactTags = note.compactTags;
    patch.hideDone = note.hideDone;
    patch.updatedAt = note.updatedAt;
    return patch;
}

} // namespace

QCoro::Task<> NotesStore::flush()
{
    const auto api = m_services.notes;
    if (!api) {
        co_return;
    }
    if (m_flushing) {
        m_flushAgain = true;
        co_return;
    }
    m_flushing = true;
    m_flushAgain = false;
    cancelRetry();
    m_serviceRetryAt.reset();
    const Ticket ticket = this->ticket();
    for (int extraPasses = 0;; ++extraPasses) {
        const std::optional<APIError> stopped = co_await flushPass(api, ticket);
        if (ticket.stale()) {
            co_return;
        }
        if (!stopped && m_flushAgain && extraPasses < kMaxExtraPasses) {
            m_flushAgain = false;
            continue;
        }
        if (stopped) {
            if (stopped->kind() != APIError::Kind::Unauthorized) {
                serviceFailed(stopped);
            }
        } else if (m_flushAgain) {
            // Still changing under every pass (or the service keeps
            // restamping): what is left waits for a retry.
            m_flushAgain = false;
            serviceFailed(std::nullopt);
            scheduleSave();
        } else {
            m_serviceFailures = 0;
            scheduleSave();
        }
        m_flushing = false;
        m_flushStopped.wakeAll();
        armRetry();
        co_return;
    }
}

QCoro::Task<> NotesStore::flushed()
{
    while (m_flushing) {
        co_await m_flushStopped.wait();
    }
}

Millis NotesStore::retryDelay(int failures)
{
    const int doublings = std::clamp(failures - 1, 0, 16);
    return std::min<Millis>(kFirstRetryDelay * (1LL << doublings), kMaxRetryDelay);
}

bool NotesStore::retryDue(Queue queue, const QString &id) const
{
    const auto &retries = m_retries[static_cast<std::size_t>(queue)];
    const auto found = retries.constFind(id);
    return found == retries.cend() || found->dueAt <= m_clock->now();
}

void NotesStore::entryFailed(Queue queue, const QString &id)
{
    Retry &retry = m_retries[static_cast<std::size_t>(queue)][id];
    ++retry.failures;
    retry.dueAt = m_clock->now() + retryDelay(retry.failures);
}

void NotesStore::entrySent(Queue queue, const QString &id)
{
    m_retries[static_cast<std::size_t>(queue)].remove(id);
}

NotesOutbox::IdSet &NotesStore::setOf(Queue queue)
{
    switch (queue) {
    case Queue::creates:
        return m_outbox.creates;
    case Queue::appearance:
        return m_outbox.appearance;
    case Queue::layouts:
        return m_outbox.layouts;
    case Queue::deletes:
        break;
    }
    return m_outbox.deletes;
}

bool NotesStore::sendFailed(Queue queue, const QString &id, const APIError &error)
{
    switch (classify(error)) {
    case Failure::everything:
        return true;
    case Failure::thisEntry:
        entryFailed(queue, id);
        return false;
    case Failure::refused:
        setOf(queue).erase(id);
        entrySent(queue, id);
        return false;
    }
    return false;
}

void NotesStore::serviceFailed(const std::optional<APIError> &error)
{
    ++m_serviceFailures;
    Millis wait = retryDelay(m_serviceFailures);
    if (error && error->retryAfter()) {
        wait = std::clamp<Millis>(*error->retryAfter(), kFirstRetryDelay, kMaxServiceWait);
    }
    m_serviceRetryAt = m_clock->now() + wait;
}

void NotesStore::armRetry()
{
    if (m_flushing) {
        return;
    }
    cancelRetry();
    if (!m_services.notes) {
        return;
    }
    // An entry that was due when the last pass began and still waits was
    // held back by something else (its create, its undo window), whose end
    // starts a flush.
    const Millis now = m_clock->now();
    std::optional<Millis> earliest;
    const auto consider = [&earliest](Millis at) { earliest = earliest ? std::min(*earliest, at) : at; };
    for (std::size_t queue = 0; queue < m_retries.size(); ++queue) {
        auto &retries = m_retries[queue];
        const NotesOutbox::IdSet &set = setOf(static_cast<Queue>(queue));
        for (auto retry = retries.begin(); retry != retries.end();) {
            if (!set.contains(retry.key())) {
                retry = retries.erase(retry);
                continue;
            }
            if (retry->dueAt > m_lastPassAt) {
                consider(std::max(retry->dueAt, now));
            }
            ++retry;
        }
    }
    if (m_serviceRetryAt && !m_outbox.isEmpty()) {
        consider(std::max(*m_serviceRetryAt, now));
    }
    if (!earliest) {
        return;
    }
    const Millis delay = *earliest - now;
    m_retryTimer = m_clock->schedule(delay, [this] {
        m_retryTimer = 0;
        startFlush();
    });
}

void NotesStore::cancelRetry()
{
    if (m_retryTimer != 0) {
        m_clock->unschedule(m_retryTimer);
        m_retryTimer = 0;
    }
}

QCoro::Task<std::optional<APIError>> NotesStore::flushPass(std::shared_ptr<NotesAPI> api, Ticket ticket)
{
    // Each set is visited as it stood when the pass reached it; an id that
    // has left its set meanwhile (confirmed, undone) is passed over, and so
    // is one whose last failure asks for a later try. One change that fails
    // never holds back the changes of other notes.
    const APIError stale = APIError::offline();
    m_lastPassAt = m_clock->now();

    // Creates.
    for (const QString &id : NotesOutbox::IdSet(m_outbox.creates)) {
        if (!m_outbox.creates.contains(id)) {
            continue;
        }
        const auto held = m_notes.constFind(id);
        if (held == m_notes.cend()) {
            m_outbox.creates.erase(id);
            continue;
        }
        if (held->isDeleting) {
            // Made only if the delete is undone; sending it now could make
            // the note on the service after its delete went out.
            continue;
        }
        if (m_createsRefused.contains(id) || !retryDue(Queue::creates, id)) {
            continue;
        }
        const NotesAPI::NewNote body = newNoteBody(held->note);
        m_createsSent.insert(id);
        m_createsInFlight.insert(id);
        try {
            const Note answered = co_await api->createNote(body);
            if (ticket.stale()) {
                co_return stale;
            }
            m_createsInFlight.remove(id);
            entrySent(Queue::creates, id);
            if (m_notes.contains(id)) {
                // (A note the service removed meanwhile stays gone.)
                applyUpsert(answered);
            }
        } catch (const APIError &error) {
            if (ticket.stale()) {
                co_return stale;
            }
            m_createsInFlight.remove(id);
            switch (classify(error)) {
            case Failure::everything:
                co_return error;
            case Failure::thisEntry:
                entryFailed(Queue::creates, id);
                break;
            case Failure::refused:
                if (isDeletedId(error)) {
                    m_outbox.creates.erase(id);
                    entrySent(Queue::creates, id);
                } else {
                    // What was typed into the note stays here, whatever
                    // the service thinks of it.
                    qCWarning(lcStore, "create %s refused: %s", qPrintable(id.left(8)),
                              qPrintable(error.describe()));
                    m_createsRefused.insert(id);
                    if (onCreateRefused) {
                        const auto hook = onCreateRefused;
                        hook(id, error);
                    }
                }
                break;
            }
        }
    }

    // Appearance.
    for (const QString &id : NotesOutbox::IdSet(m_outbox.appearance)) {
        if (!m_outbox.appearance.contains(id)) {
            continue;
        }
        const auto held = m_notes.constFind(id);
        if (held == m_notes.cend()) {
            m_outbox.appearance.erase(id);
            continue;
        }
        if (m_outbox.creates.contains(id) || !retryDue(Queue::appearance, id)) {
            // A note not yet made on the service takes its look with its
            // create.
            continue;
        }
        const NotesAPI::Patch patch = appearancePatch(held->note);
        const qint64 sent = patch.updatedAt;
        try {
            const Note answered = co_await api->patch(id, patch);
            if (ticket.stale()) {
                co_return stale;
            }
            if (!m_notes.contains(id)) {
                // Removed by the service meanwhile: its answer brings
                // nothing back.
                continue;
            }
            qint64 expected = sent;
            const auto current = m_notes.find(id);
            if (answered.updatedAt < sent && current != m_notes.end() && current->note.updatedAt == sent) {
                // The service kept an older stamp: take its appearance as it
                // stands rather than the copy that was just sent.
                Note note = current->note;
                note.updatedAt = answered.updatedAt;
                writeNote(*current, std::move(note));
                expected = answered.updatedAt;
            }
            applyUpsert(answered);
            const auto after = m_notes.constFind(id);
            entrySent(Queue::appearance, id);
            if (after != m_notes.cend() && after->note.updatedAt == expected) {
                m_outbox.appearance.erase(id);
            } else {
                m_flushAgain = true;
            }
        } catch (const APIError &error) {
            if (ticket.stale()) {
                co_return stale;
            }
            if (sendFailed(Queue::appearance, id, error)) {
                co_return error;
            }
        }
    }

    // Layouts.
    for (const QString &id : NotesOutbox::IdSet(m_outbox.layouts)) {
        if (!m_outbox.layouts.contains(id)) {
            continue;
        }
        const auto held = m_notes.constFind(id);
        if (held == m_notes.cend() || !held->note.layout) {
            m_outbox.layouts.erase(id);
            continue;
        }
        if (m_outbox.creates.contains(id) || !retryDue(Queue::layouts, id)) {
            continue;
        }
        const Layout layout = *held->note.layout;
        const qint64 sent = layout.updatedAt;
        try {
            const Layout answered = co_await api->putLayout(id, layout);
            if (ticket.stale()) {
                co_return stale;
            }
            applyLayout(id, answered);
            const auto after = m_notes.constFind(id);
            entrySent(Queue::layouts, id);
            if (after != m_notes.cend() && after->note.layout && after->note.layout->updatedAt == sent) {
                m_outbox.layouts.erase(id);
            } else {
                m_flushAgain = true;
            }
        } catch (const APIError &error) {
            if (ticket.stale()) {
                co_return stale;
            }
            if (sendFailed(Queue::layouts, id, error)) {
                co_return error;
            }
        }
    }

    // Deletes whose undo window has closed.
    for (const QString &id : NotesOutbox::IdSet(m_outbox.deletes)) {
        if (m_deleteTimers.contains(id) || !retryDue(Queue::deletes, id)) {
            continue;
        }
        const std::optional<APIError> failed = co_await commitDelete(id);
        if (ticket.stale()) {
            co_return stale;
        }
        if (failed && classify(*failed) == Failure::everything) {
            co_return failed;
        }
    }
    co_return std::nullopt;
}

void NotesStore::forgetNote(const QString &id)
{
    cancelDeleteTimer(id);
    if (m_notes.remove(id) > 0) {
        notifyNotes();
    }
    for (const auto &watch : m_loadWatchers) {
        watch->gone.insert(id);
    }
    m_outbox.forget(id);
    m_createsSent.remove(id);
    m_createsRefused.remove(id);
    for (auto &retries : m_retries) {
        retries.remove(id);
    }
}

QCoro::Task<std::optional<APIError>> NotesStore::commitDelete(QString id)
{
    if (!m_outbox.deletes.contains(id)) {
        // Undone, or confirmed by another commit, since it was asked for.
        co_return std::nullopt;
    }
    const auto api = m_services.notes;
    if (!api) {
        forgetNote(id);
        co_return std::nullopt;
    }
    if (m_createsInFlight.contains(id)) {
        // Whether the note will exist on the service is known only when its
        // create answers; the delete stays queued until then.
        co_return std::nullopt;
    }
    if (m_outbox.creates.contains(id) && !m_createsSent.contains(id)) {
        // Never sent: nothing to delete on the service.
        forgetNote(id);
        scheduleSave();
        co_return std::nullopt;
    }
    qCInfo(lcStore, "DELETE %s", qPrintable(id.left(8)));
    const Ticket ticket = this->ticket();
    std::optional<APIError> failed;
    try {
        co_await api->deleteNote(id);
        if (ticket.stale()) {
            co_return std::nullopt;
        }
        forgetNote(id);
    } catch (const APIError &error) {
        if (ticket.stale()) {
            co_return std::nullopt;
        }
        // Already gone from the service is as good as deleted; anything else
        // leaves the delete queued and tried again later.
        if (error.isServer(404)) {
            forgetNote(id);
        } else if (m_outbox.deletes.contains(id)) {
            failed = error;
            entryFailed(Queue::deletes, id);
        }
    }
    scheduleSave();
    armRetry();
    co_return failed;
}

void NotesStore::cancelDeleteTimer(const QString &id)
{
    const auto timer = m_deleteTimers.find(id);
    if (timer == m_deleteTimers.end()) {
        return;
    }
    m_clock->unschedule(*timer);
    m_deleteTimers.erase(timer);
}

void NotesStore::deleteNote(const QString &id)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end() || held->isDeleting) {
        return;
    }
    held->isDeleting = true;
    notifyNotes();
    m_outbox.deletes.insert(id);
    scheduleSave();
    cancelDeleteTimer(id);
    m_deleteTimers.insert(id, m_clock->schedule(kUndoWindow, [this, id] {
        m_deleteTimers.remove(id);
        emit undoWindowEnded(id);
        vx::spawn(lcStore(), "delete", [this, id]() -> QCoro::Task<> { co_await commitDelete(id); });
    }));
}

void NotesStore::restoreNow(const QString &id)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end() || !held->isDeleting) {
        return;
    }
    cancelDeleteTimer(id);
    m_outbox.deletes.erase(id);
    held->isDeleting = false;
    notifyNotes();
    scheduleSave();
    if (m_outbox.creates.contains(id)) {
        // Its create was held back while it was being deleted.
        startFlush();
    }
}

QCoro::Task<> NotesStore::commitPendingDeletes()
{
    for (const int timer : std::as_const(m_deleteTimers)) {
        m_clock->unschedule(timer);
    }
    m_deleteTimers.clear();
    const Ticket ticket = this->ticket();
    for (const QString &id : NotesOutbox::IdSet(m_outbox.deletes)) {
        co_await commitDelete(id);
        if (ticket.stale()) {
            co_return;
        }
    }
    saveNow();
}

} // namespace vx
