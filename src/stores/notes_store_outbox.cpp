#include "stores/notes_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/preview_line.h"

namespace vx {

namespace {

// Failures after which the change may still go through later: the service
// was not reached, refused this session, or was briefly unable to answer.
// Every other failure is the service's definite refusal of the change.
bool isTransient(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Offline:
    case APIError::Kind::Unauthorized:
        return true;
    case APIError::Kind::InvalidResponse:
        return false;
    case APIError::Kind::Server:
        return error.status() >= 500 || error.status() == 408 || error.status() == 429;
    }
    return false;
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
    const Ticket ticket = this->ticket();
    for (;;) {
        const bool completed = co_await flushPass(api, ticket);
        if (ticket.stale()) {
            co_return;
        }
        if (completed && m_flushAgain) {
            m_flushAgain = false;
            continue;
        }
        if (completed) {
            scheduleSave();
        }
        m_flushing = false;
        co_return;
    }
}

QCoro::Task<bool> NotesStore::flushPass(std::shared_ptr<NotesAPI> api, Ticket ticket)
{
    // Each set is visited as it stood when the pass reached it; an id that
    // has left its set meanwhile (confirmed, undone) is passed over.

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
        const NotesAPI::NewNote body = newNoteBody(held->note);
        m_createsSent.insert(id);
        m_createsInFlight.insert(id);
        try {
            const Note answered = co_await api->createNote(body);
            if (ticket.stale()) {
                co_return false;
            }
            m_createsInFlight.remove(id);
            applyUpsert(answered);
        } catch (const APIError &error) {
            if (ticket.stale()) {
                co_return false;
            }
            m_createsInFlight.remove(id);
            if (isTransient(error)) {
                co_return false;
            }
            m_outbox.creates.erase(id);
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
        const NotesAPI::Patch patch = appearancePatch(held->note);
        const qint64 sent = patch.updatedAt;
        try {
            const Note answered = co_await api->patch(id, patch);
            if (ticket.stale()) {
                co_return false;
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
            if (after != m_notes.cend() && after->note.updatedAt == expected) {
                m_outbox.appearance.erase(id);
            } else {
                m_flushAgain = true;
            }
        } catch (const APIError &error) {
            if (ticket.stale()) {
                co_return false;
            }
            if (isTransient(error)) {
                co_return false;
            }
            m_outbox.appearance.erase(id);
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
        const Layout layout = *held->note.layout;
        const qint64 sent = layout.updatedAt;
        try {
            const Layout answered = co_await api->putLayout(id, layout);
            if (ticket.stale()) {
                co_return false;
            }
            applyLayout(id, answered);
            const auto after = m_notes.constFind(id);
            if (after != m_notes.cend() && after->note.layout && after->note.layout->updatedAt == sent) {
                m_outbox.layouts.erase(id);
            } else {
                m_flushAgain = true;
            }
        } catch (const APIError &error) {
            if (ticket.stale()) {
                co_return false;
            }
            if (isTransient(error)) {
                co_return false;
            }
            m_outbox.layouts.erase(id);
        }
    }

    // Deletes whose undo window has closed.
    for (const QString &id : NotesOutbox::IdSet(m_outbox.deletes)) {
        if (m_deleteTimers.contains(id)) {
            continue;
        }
        co_await commitDelete(id);
        if (ticket.stale()) {
            co_return false;
        }
    }
    co_return true;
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
}

QCoro::Task<> NotesStore::commitDelete(QString id)
{
    if (!m_outbox.deletes.contains(id)) {
        // Undone, or confirmed by another commit, since it was asked for.
        co_return;
    }
    const auto api = m_services.notes;
    if (!api) {
        forgetNote(id);
        co_return;
    }
    if (m_createsInFlight.contains(id)) {
        // Whether the note will exist on the service is known only when its
        // create answers; the delete stays queued until then.
        co_return;
    }
    if (m_outbox.creates.contains(id) && !m_createsSent.contains(id)) {
        // Never sent: nothing to delete on the service.
        forgetNote(id);
        scheduleSave();
        co_return;
    }
    qCInfo(lcStore, "DELETE %s", qPrintable(id.left(8)));
    const Ticket ticket = this->ticket();
    try {
        co_await api->deleteNote(id);
        if (ticket.stale()) {
            co_return;
        }
        forgetNote(id);
    } catch (const APIError &error) {
        if (ticket.stale()) {
            co_return;
        }
        // Already gone from the service is as good as deleted; anything else
        // leaves the delete queued for the next pass.
        if (error.isServer(404)) {
            forgetNote(id);
        }
    }
    scheduleSave();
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
        if (onUndoWindowEnded) {
            onUndoWindowEnded(id);
        }
        vx::spawn(lcStore(), "delete", [this, id] { return commitDelete(id); });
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
