/*
 * Applies local changes to held notes before the service hears of them. A new note, look or layout
 * lands in m_notes, its id goes into the matching set of m_outbox, a save is scheduled, and
 * flush() later sends the note as it then stands. Preview text, connection status and peers change
 * only local state and are not queued. Edits of an id that is not held are dropped without an
 * error.
 */
#include "stores/notes_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "stores/note_text.h"

namespace vx {

namespace {

const QString kDefaultColor = QStringLiteral("graphite");
const QString kBoardColor = QStringLiteral("yellow");
const QString kNewNoteFont = QStringLiteral("system");
// Deliberately none of the three size steps: the pickers show no choice yet.
constexpr qint64 kNewNoteFontSize = 14;

// Successive local edits of one note carry strictly increasing stamps, also
// when the clock stands still or lags behind the service's stamps.
qint64 stamp(qint64 now, qint64 previous)
{
    // With a previous stamp of 1005, a clock at 1000 gives 1006 and a clock at 2000 gives 2000.
    // flushPass compares stamps to see whether a note changed while its request was out, so two
    // edits must not share one.
    return std::max(now, previous + 1);
}

Note newNote(const QString &id, qint64 now)
{
    Note note;
    note.id = id;
    note.color = kDefaultColor;
    note.font = kNewNoteFont;
    note.fontSize = kNewNoteFontSize;
    note.updatedAt = now;
    note.contentUpdatedAt = now;
    note.role = QStringLiteral("owner");
    return note;
}

} // namespace

void NotesStore::startFlush()
{
    vx::spawn(lcStore(), "flush", [this] { return flush(); });
}

QString NotesStore::create(std::optional<QPointF> at, std::optional<QString> color)
{
    const QString id = m_newId();
    const qint64 now = this->now();
    Note note = newNote(id, now);
    if (color) {
        note.color = *color;
    }
    Layout layout;
    layout.noteId = id;
    if (at) {
        layout.x = at->x();
        layout.y = at->y();
    }
    // Without a position the layout keeps its default coordinates, but the note still starts open.
    layout.open = true;
    layout.updatedAt = now;
    note.layout = layout;

    return addCreated(std::move(note));
}

QString NotesStore::addCreated(Note note)
{
    // Copied first, because note is moved from below and the id is still needed afterwards.
    const QString id = note.id;
    NoteState state;
    state.note = std::move(note);
    m_notes.insert(id, std::move(state));
    // While the id is in this set, flushPass holds back the note's appearance and layout entries,
    // since the create carries both.
    m_outbox.creates.insert(id);
    noteChanged(id);
    scheduleSave();
    startFlush();
    return id;
}

QString NotesStore::createBoard(const QString &title)
{
    const QString id = m_newId();
    Note note = newNote(id, now());
    note.color = kBoardColor;
    // newNoteBody reads the board's title back from the first line of this preview when the create
    // is sent.
    note.preview = title;
    note.kind = NoteKind::board;

    return addCreated(std::move(note));
}

void NotesStore::markViewed(const QString &id, qint64 nowMs)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        return;
    }
    const auto sent = m_viewedSentAt.constFind(id);
    // A mark within kViewedInterval of the last one changes nothing, not even viewedAt; one
    // exactly that far apart goes through.
    if (sent != m_viewedSentAt.cend() && nowMs - *sent < kViewedInterval) {
        return;
    }
    // Noted before the request starts, so a failed mark also counts against the interval.
    m_viewedSentAt.insert(id, nowMs);
    Note note = held->note;
    note.viewedAt = nowMs;
    writeNote(*held, std::move(note));
    scheduleSave();

    const auto api = m_services.notes;
    if (!api) {
        return;
    }
    vx::spawn(lcStore(), "viewed mark", [this, api, id, ticket = this->ticket()]() -> QCoro::Task<> {
        try {
            const Note answered = co_await api->markViewed(id);
            if (!ticket.stale()) {
                applyUpsert(answered);
            }
        } catch (const APIError &) {
            // The next mark goes out a minute later at the soonest anyway.
        }
    });
}

QCoro::Task<> NotesStore::updateLayout(QString id, Layout layout)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        co_return;
    }
    // Replaces whatever stamp the caller passed in; a note without a layout counts as 0.
    layout.updatedAt = stamp(now(), held->note.layout ? held->note.layout->updatedAt : 0);
    Note note = held->note;
    note.layout = std::move(layout);
    writeNote(*held, std::move(note));
    m_outbox.layouts.insert(id);
    scheduleSave();
    // If another flush is already running, this returns at once after asking it for a further
    // pass, so completion does not prove that the layout was sent.
    co_await flush();
}

void NotesStore::updateLayoutNow(const QString &id, const Layout &layout)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        return;
    }
    Note note = held->note;
    note.layout = layout;
    // Taken from held, which still has the old layout; the copy's layout has just been
    // overwritten.
    note.layout->updatedAt = stamp(now(), held->note.layout ? held->note.layout->updatedAt : 0);
    writeNote(*held, std::move(note));
    m_outbox.layouts.insert(id);
    scheduleSave();
    startFlush();
}

QCoro::Task<> NotesStore::updateAppearance(QString id, AppearanceChange change, bool flushNow)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        co_return;
    }
    Note note = held->note;
    change.applyTo(note);
    note.updatedAt = stamp(now(), held->note.updatedAt);
    writeNote(*held, std::move(note));
    m_outbox.appearance.insert(id);
    scheduleSave();
    // Otherwise the change waits in the outbox for whichever flush comes next.
    if (flushNow) {
        co_await flush();
    }
}

void NotesStore::setPreview(const QString &id, const QString &text, bool edited)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end() || sameText(held->note.preview, text)) {
        return;
    }
    Note note = held->note;
    note.preview = text;
    if (edited) {
        // Unlike stamp(), this may repeat the previous value, but it does not go backwards.
        note.contentUpdatedAt = std::max(now(), note.contentUpdatedAt);
        note.lastEditor.reset();
    }
    writeNote(*held, std::move(note));
    scheduleSave();
}

void NotesStore::setStatus(const QString &id, ConnectionStatus status)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end() || held->status == status) {
        return;
    }
    // Status is neither queued nor scheduled for saving; only the listeners are told.
    held->status = status;
    notifyNotes();
}

void NotesStore::setPeers(const QString &id, const QList<Peer> &peers)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end() || held->peers == peers) {
        return;
    }
    held->peers = peers;
    notifyNotes();
}

} // namespace vx
