#include "stores/notes_store.h"

#include "platform/logging.h"
#include "stores/notes_cache.h"

#include <QFile>
#include <QScopedValueRollback>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace vx {

namespace {

QString randomId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

std::optional<qint64> largerOf(const std::optional<qint64> &a, const std::optional<qint64> &b)
{
    if (a && b) {
        return std::max(*a, *b);
    }
    return a ? a : b;
}

// Where a note from the service shows when it has never had a window.
Layout emptyLayout(const QString &noteId)
{
    Layout layout;
    layout.noteId = noteId;
    return layout;
}

} // namespace

NotesStore::NotesStore(Services services, std::shared_ptr<Clock> clock, std::optional<QString> cacheFile,
                       QObject *parent, std::function<QString()> newId)
    : QObject(parent), m_services(std::move(services)), m_clock(std::move(clock)), m_cacheFile(std::move(cacheFile)),
      m_newId(newId ? std::move(newId) : std::function<QString()>(randomId))
{
    restoreCache(std::nullopt);
}

NotesStore::~NotesStore()
{
    cancelSave();
    cancelRetry();
    for (const int timer : std::as_const(m_deleteTimers)) {
        m_clock->unschedule(timer);
    }
}

QString NotesStore::defaultCacheFile(const Paths &paths)
{
    return paths.data(QStringLiteral("notes.json"));
}

qint64 NotesStore::now() const
{
    return m_clock->wallMillis();
}

// --- Observation -------------------------------------------------------------

void NotesStore::notifyNotes()
{
    m_notesDirty = true;
    if (m_batchDepth == 0) {
        sendPendingSignals();
    }
}

void NotesStore::notifyFolders()
{
    m_foldersDirty = true;
    if (m_batchDepth == 0) {
        sendPendingSignals();
    }
}

void NotesStore::noteChanged(const QString &id)
{
    if (m_cacheFile) {
        m_changedSinceWrite.insert(id);
    }
    notifyNotes();
}

void NotesStore::sendPendingSignals()
{
    if (std::exchange(m_notesDirty, false)) {
        emit notesChanged();
    }
    if (std::exchange(m_foldersDirty, false)) {
        emit foldersChanged();
    }
}

void NotesStore::setLoadState(LoadState state)
{
    if (m_loadState == state) {
        return;
    }
    m_loadState = std::move(state);
    emit loadStateChanged();
}

void NotesStore::writeNote(NoteState &state, Note note)
{
    if (state.note == note) {
        return;
    }
    state.note = std::move(note);
    noteChanged(state.note.id);
}

// --- Reading -----------------------------------------------------------------

std::optional<Note> NotesStore::note(const QString &id) const
{
    const auto found = m_notes.constFind(id);
    if (found == m_notes.cend()) {
        return std::nullopt;
    }
    return found->note;
}

QList<Note> NotesStore::visible() const
{
    QList<Note> list;
    list.reserve(m_notes.size());
    for (const NoteState &state : m_notes) {
        if (!state.isDeleting) {
            list.append(state.note);
        }
    }
    std::sort(list.begin(), list.end(), [](const Note &a, const Note &b) {
        if (a.contentUpdatedAt != b.contentUpdatedAt) {
            return a.contentUpdatedAt > b.contentUpdatedAt;
        }
        return a.id > b.id;
    });
    return list;
}

// --- Merging the service's copies ------------------------------------------

Note NotesStore::merge(const Note &local, const Note &incoming)
{
    Note merged = local;

    if (incoming.updatedAt >= local.updatedAt) {
        merged.color = incoming.color;
        merged.font = incoming.font;
        merged.fontSize = incoming.fontSize;
        merged.translucent = incoming.translucent;
        merged.temporary = incoming.temporary;
        merged.resetTz = incoming.resetTz;
        merged.compactTags = incoming.compactTags;
        merged.hideDone = incoming.hideDone;
    }
    merged.updatedAt = std::max(local.updatedAt, incoming.updatedAt);

    if (incoming.contentUpdatedAt >= local.contentUpdatedAt) {
        merged.preview = incoming.preview;
        merged.lastEditor = incoming.lastEditor;
    }
    merged.contentUpdatedAt = std::max(local.contentUpdatedAt, incoming.contentUpdatedAt);

    merged.role = incoming.role;
    merged.members = incoming.members;
    merged.invites = incoming.invites;
    merged.folderId = incoming.folderId;

    if (incoming.createdAt != 0) {
        merged.createdAt = incoming.createdAt;
    }
    if (incoming.createdBy) {
        merged.createdBy = incoming.createdBy;
    }
    merged.viewedAt = largerOf(local.viewedAt, incoming.viewedAt);
    merged.claudeEditedAt = largerOf(local.claudeEditedAt, incoming.claudeEditedAt);

    const bool keepLocalLayout =
        !incoming.layout || (local.layout && incoming.layout->updatedAt < local.layout->updatedAt);
    if (!keepLocalLayout) {
        merged.layout = incoming.layout;
    }
    return merged;
}

void NotesStore::apply(const NoteEvent &event)
{
    const auto &payload = event.payload;
    if (const auto *upsert = std::get_if<NoteEvent::Upsert>(&payload)) {
        applyUpsert(upsert->note);
    } else if (const auto *removed = std::get_if<NoteEvent::Removed>(&payload)) {
        applyRemoved(removed->noteId);
    } else if (const auto *layout = std::get_if<NoteEvent::LayoutUpsert>(&payload)) {
        applyLayout(layout->noteId, layout->layout);
    } else if (const auto *folder = std::get_if<NoteEvent::FolderUpsert>(&payload)) {
        applyFolder(folder->folder);
        scheduleSave();
    } else if (const auto *folderRemoved = std::get_if<NoteEvent::FolderRemoved>(&payload)) {
        removeFolderLocally(folderRemoved->folderId);
        scheduleSave();
    } else if (std::holds_alternative<NoteEvent::Tasks>(payload)) {
        scheduleSave();
    }
}

void NotesStore::applyUpsert(const Note &incoming)
{
    const QString &id = incoming.id;
    if (!m_applyingList) {
        for (const auto &watch : m_loadWatchers) {
            watch->arrived.insert(id);
        }
    }
    // The service holds the note now.
    const bool firstCopy = m_outbox.creates.erase(id) > 0;
    m_createsSent.remove(id);
    m_createsRefused.remove(id);

    const auto held = m_notes.find(id);
    if (held != m_notes.end()) {
        Note local = held->note;
        // The service stamps a new note with its own clock, on a copy of the
        // appearance the note had when its create was sent. What was chosen
        // here since is newer than that copy, whatever the clocks say, but
        // not newer than an edit another device made after it: only the
        // untouched first copy (stamped when it was made) is outranked.
        const bool untouched = incoming.createdAt != 0 && incoming.updatedAt == incoming.createdAt;
        if (firstCopy && untouched && m_outbox.appearance.contains(id) && incoming.updatedAt >= local.updatedAt) {
            local.updatedAt = incoming.updatedAt + 1;
        }
        writeNote(*held, merge(local, incoming));
    } else if (!m_outbox.deletes.contains(id)) {
        NoteState state;
        state.note = incoming;
        // During the first load a note may still lack its window; once loaded
        // every note has one, closed until it is opened.
        if (!state.note.layout && m_loadState.kind == LoadState::Kind::loaded) {
            state.note.layout = emptyLayout(id);
        }
        m_notes.insert(id, std::move(state));
        noteChanged(id);
    }
    scheduleSave();
}

void NotesStore::applyRemoved(const QString &id)
{
    // A list asked for before this removal may still carry the note, also
    // one not held yet.
    for (const auto &watch : m_loadWatchers) {
        watch->gone.insert(id);
    }
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        return;
    }
    const bool wasDeleting = held->isDeleting;
    m_notes.erase(held);
    notifyNotes();
    m_outbox.forget(id);
    m_createsSent.remove(id);
    m_createsRefused.remove(id);
    for (auto &retries : m_retries) {
        retries.remove(id);
    }
    cancelDeleteTimer(id);
    if (wasDeleting) {
        emit undoWindowEnded(id);
    } else if (onRemoved) {
        onRemoved(id, RemovalReason::removedRemotely);
    }
    scheduleSave();
}

void NotesStore::applyLayout(const QString &id, const Layout &layout)
{
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        return;
    }
    const auto &current = held->note.layout;
    if (!current || layout.updatedAt >= current->updatedAt) {
        Note note = held->note;
        note.layout = layout;
        writeNote(*held, std::move(note));
    }
    scheduleSave();
}

// --- Loading -----------------------------------------------------------------

QCoro::Task<> NotesStore::load()
{
    const auto api = m_services.notes;
    if (!api) {
        co_return;
    }
    if (m_notes.isEmpty()) {
        setLoadState(LoadState::loading());
    }
    const Ticket ticket = this->ticket();
    const auto watch = std::make_shared<LoadWatch>();
    watch->sequence = ++m_loadSequence;
    m_loadWatchers.push_back(watch);

    QList<Note> list;
    try {
        list = co_await api->notes();
    } catch (const APIError &error) {
        if (ticket.stale()) {
            co_return;
        }
        std::erase(m_loadWatchers, watch);
        if (m_appliedLoad < watch->sequence) {
            setLoadState(m_notes.isEmpty() ? LoadState::failed(error.userMessage()) : LoadState::loaded());
        }
        // What waits in the outbox (restored from the cache, say) goes out
        // on the retry timer rather than waiting for a load that works.
        if (error.kind() != APIError::Kind::Unauthorized && !m_outbox.isEmpty() && !m_flushing) {
            serviceFailed(error);
            armRetry();
        }
        co_return;
    }
    if (ticket.stale()) {
        co_return;
    }
    std::erase(m_loadWatchers, watch);

    // A list asked for before one that has been applied already knows less
    // than that one: applying it could bring back what the newer list
    // removed.
    if (watch->sequence > m_appliedLoad) {
        m_appliedLoad = watch->sequence;
        Batch batch(*this);
        const QScopedValueRollback<bool> applying(m_applyingList, true);
        QSet<QString> listed;
        listed.reserve(list.size());
        for (const Note &note : std::as_const(list)) {
            listed.insert(note.id);
        }
        // The list was taken when the request arrived: a note deleted or
        // removed since is not brought back by it, and one that arrived
        // since is not taken away by it.
        for (const Note &note : std::as_const(list)) {
            if (!watch->gone.contains(note.id)) {
                applyUpsert(note);
            }
        }
        const QStringList held = m_notes.keys();
        for (const QString &id : held) {
            if (!listed.contains(id) && !m_outbox.creates.contains(id) && !watch->arrived.contains(id)) {
                applyRemoved(id);
            }
        }
    }
    setLoadState(LoadState::loaded());

    co_await loadFolders();
    if (ticket.stale()) {
        co_return;
    }
    co_await flush();
}

// --- Accounts ----------------------------------------------------------------

void NotesStore::dropAccountData()
{
    ++*m_generation;
    for (const int timer : std::as_const(m_deleteTimers)) {
        m_clock->unschedule(timer);
    }
    m_deleteTimers.clear();
    cancelSave();
    m_flushing = false;
    m_flushStopped.wakeAll();
    m_flushAgain = false;
    m_ensuring.clear();
    m_createsSent.clear();
    m_createsInFlight.clear();
    m_createsRefused.clear();
    m_loadWatchers.clear();
    cancelRetry();
    for (auto &retries : m_retries) {
        retries.clear();
    }
    m_serviceFailures = 0;
    m_serviceRetryAt.reset();

    Batch batch(*this);
    if (!m_notes.isEmpty()) {
        m_notes.clear();
        notifyNotes();
    }
    if (!m_folders.isEmpty()) {
        m_folders.clear();
        notifyFolders();
    }
    m_outbox = {};
    m_account.reset();
    setLoadState(LoadState::idle());
}

void NotesStore::reset(SignOutReason reason)
{
    if (reason == SignOutReason::expired) {
        // The same account signs in again soon; its unsent changes wait in
        // the file for that.
        saveNow();
    }
    dropAccountData();
    if (reason == SignOutReason::user) {
        removeCacheFile();
    }
}

void NotesStore::useAccount(const QString &userId)
{
    if (m_account == userId) {
        return;
    }
    if (m_account) {
        dropAccountData();
    }
    m_account = userId;
    if (m_notes.isEmpty() && m_folders.isEmpty() && m_outbox.isEmpty()) {
        restoreCache(userId);
    }
}

// --- Cache file --------------------------------------------------------------

void NotesStore::restoreCache(const std::optional<QString> &expectedAccount)
{
    if (!m_cacheFile) {
        return;
    }
    // A write still on its way is what the file holds.
    m_cacheWriter->wait();
    std::optional<NotesCache> cache = NotesCache::read(*m_cacheFile, &m_cacheBytes);
    if (!cache) {
        return;
    }
    if (expectedAccount) {
        if (cache->account != expectedAccount) {
            // Another account's notes and queue never reach this one.
            removeCacheFile();
            return;
        }
    } else {
        m_account = cache->account;
    }

    Batch batch(*this);
    m_outbox = std::move(cache->outbox);
    // Whether these creates reached the service before the file was written
    // is not known.
    m_createsSent = QSet<QString>(m_outbox.creates.cbegin(), m_outbox.creates.cend());
    for (const Folder &folder : std::as_const(cache->folders)) {
        m_folders.insert(folder.id, folder);
    }
    if (!cache->folders.isEmpty()) {
        notifyFolders();
    }
    for (Note &note : cache->notes) {
        NoteState state;
        state.isDeleting = m_outbox.deletes.contains(note.id);
        const QString id = note.id;
        state.note = std::move(note);
        // The file lists the notes in the map's order: each goes at the end.
        m_notes.insert(m_notes.cend(), id, std::move(state));
    }
    if (!m_notes.isEmpty()) {
        notifyNotes();
        setLoadState(LoadState::loaded());
    }
}

void NotesStore::scheduleSave()
{
    if (!m_cacheFile) {
        return;
    }
    cancelSave();
    m_saveTimer = m_clock->schedule(kSaveDelay, [this] {
        m_saveTimer = 0;
        writeCache();
    });
}

void NotesStore::cancelSave()
{
    if (m_saveTimer != 0) {
        m_clock->unschedule(m_saveTimer);
        m_saveTimer = 0;
    }
}

void NotesStore::saveNow()
{
    if (writeCache()) {
        m_cacheWriter->wait();
    }
}

bool NotesStore::writeCache()
{
    if (!m_cacheFile) {
        return false;
    }
    // Encoded here, where the notes are, re-encoding only the notes that
    // changed since the last write; the disk is the writer's thread's. The
    // changed ones are told by where they are held, so that the walk through
    // every note reads none of the others.
    std::vector<const Note *> changed;
    changed.reserve(m_changedSinceWrite.size());
    for (const QString &id : std::as_const(m_changedSinceWrite)) {
        const auto held = m_notes.constFind(id);
        if (held != m_notes.cend()) {
            changed.push_back(&held->note);
        }
    }
    m_changedSinceWrite.clear();
    std::sort(changed.begin(), changed.end(), std::less<const Note *>());
    NotesCacheEncoder encoder(m_account, m_notes.size(), &m_cacheBytes);
    for (const NoteState &state : std::as_const(m_notes)) {
        encoder.note(state.note, std::binary_search(changed.cbegin(), changed.cend(), &state.note, std::less<const Note *>()));
    }
    // Best effort: a file that cannot be written costs only the offline start.
    m_cacheWriter->write(*m_cacheFile, encoder.finish(m_outbox, m_folders.values()));
    return true;
}

void NotesStore::useCacheWriter(std::shared_ptr<FileWriter> writer)
{
    m_cacheWriter->wait();
    m_cacheWriter = std::move(writer);
}

void NotesStore::removeCacheFile()
{
    if (m_cacheFile) {
        m_cacheBytes.clear();
        m_cacheWriter->remove(*m_cacheFile);
        m_cacheWriter->wait();
    }
}

} // namespace vx
