/*
 * Keeps the local folders in step with the service and carries out project and membership changes.
 * Renames, deletes and moves show locally first and are rolled back if the request fails, with the
 * error rethrown; creating a project and changing members wait for the answer. Nothing here goes
 * through the outbox. Requests take a Ticket before they are awaited, and once it is stale their
 * outcome no longer touches the store. Entries are looked up again after an await, because the
 * maps may have changed meanwhile.
 */
#include "stores/notes_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/text_order.h"
#include "platform/wait_list.h"
#include "stores/note_text.h"

#include <algorithm>

namespace vx {

// One project-sticky request and everybody waiting for its outcome.
struct NotesStore::EnsureJob {
    // runEnsure fills either this or error before it sets done, so a waiter that finds no error
    // may dereference it.
    std::optional<QString> noteId;
    std::optional<APIError> error;
    bool done = false;
    WaitList waiters;
};

void NotesStore::applyFolder(const Folder &folder)
{
    const auto stored = m_folders.find(folder.id);
    if (stored != m_folders.end()) {
        // An answer stamped 9 cannot replace a folder stamped 10. With equal stamps the incoming
        // one wins if it differs, and an identical folder causes no notification.
        if (stored->updatedAt > folder.updatedAt || *stored == folder) {
            return;
        }
        *stored = folder;
    } else {
        m_folders.insert(folder.id, folder);
    }
    notifyFolders();
}

void NotesStore::removeFolderLocally(const QString &folderId)
{
    Batch batch(*this);
    if (m_folders.remove(folderId) > 0) {
        notifyFolders();
    }
    // Runs even if the folder itself was not held, so no note keeps pointing at it.
    for (NoteState &state : m_notes) {
        if (state.note.folderId == folderId) {
            state.note.folderId.reset();
            noteChanged(state.note.id);
        }
    }
}

QCoro::Task<> NotesStore::loadFolders()
{
    const auto api = m_services.folders;
    if (!api) {
        co_return;
    }
    const Ticket ticket = this->ticket();
    QList<Folder> answered;
    try {
        answered = co_await api->folders();
    } catch (const APIError &) {
        // A failed load leaves the stored folders as they were.
        co_return;
    }
    if (ticket.stale()) {
        co_return;
    }
    Batch batch(*this);
    QSet<QString> ids;
    for (const Folder &folder : std::as_const(answered)) {
        ids.insert(folder.id);
        applyFolder(folder);
    }
    // The keys are copied because removeFolderLocally changes m_folders during the loop. The
    // answer counts as the full list: with A and B stored and B and C answered, A is removed and C
    // added.
    const QStringList stored = m_folders.keys();
    for (const QString &id : stored) {
        if (!ids.contains(id)) {
            removeFolderLocally(id);
        }
    }
    scheduleSave();
}

QCoro::Task<QString> NotesStore::createProject(QString name)
{
    const auto api = m_services.projects;
    if (!api) {
        // Thrown rather than ignored, since the caller expects an id that only the service can
        // give.
        throw APIError::offline();
    }
    const Ticket ticket = this->ticket();
    const Project project = co_await api->createProject(name);
    if (ticket.stale()) {
        // The project exists on the service, so its id is still returned although the store is
        // left alone.
        co_return project.id;
    }
    Folder folder;
    // The folder may already have arrived by another route during the await; its other fields are
    // then kept.
    if (const auto stored = m_folders.constFind(project.id); stored != m_folders.cend()) {
        folder = *stored;
    } else {
        folder.id = project.id;
        folder.role = QStringLiteral("owner");
    }
    folder.name = project.name;
    folder.motherNoteId = project.noteId;
    folder.motherReadable = true;
    folder.mapNoteId = project.mapNoteId;
    if (const auto stored = m_folders.constFind(project.id); stored == m_folders.cend() || *stored != folder) {
        m_folders.insert(project.id, folder);
        notifyFolders();
    }
    scheduleSave();
    // Fetches the service's own record of the folder. loadFolders swallows an APIError, so a
    // failure there does not make the creation look failed.
    co_await loadFolders();
    co_return project.id;
}

QCoro::Task<> NotesStore::renameFolder(QString id, QString name)
{
    const auto stored = m_folders.find(id);
    if (stored == m_folders.end() || sameText(stored->name, name)) {
        co_return;
    }
    // Kept for the rollback, as the new name is shown before the service has agreed to it.
    const QString oldName = stored->name;
    stored->name = name;
    notifyFolders();

    const auto api = m_services.folders;
    if (!api) {
        co_return;
    }
    const Ticket ticket = this->ticket();
    try {
        const Folder answered = co_await api->renameFolder(id, name);
        if (!ticket.stale()) {
            applyFolder(answered);
            scheduleSave();
        }
    } catch (const APIError &) {
        if (!ticket.stale()) {
            // Put the old name back only over the one written here.
            const auto current = m_folders.find(id);
            // If the folder went from A to B and then to C while B was being sent, a failure of B
            // leaves C in place.
            if (current != m_folders.end() && current->name == name) {
                current->name = oldName;
                notifyFolders();
            }
        }
        throw;
    }
}

QCoro::Task<> NotesStore::renameNote(QString id, QString title)
{
    // Checked before anything changes: without a service the title stays as it is, whereas
    // renameFolder still renames locally.
    const auto api = m_services.notes;
    if (!api) {
        co_return;
    }
    const auto held = m_notes.find(id);
    if (held == m_notes.end()) {
        co_return;
    }
    const QString cleaned = cleanTitle(title);
    // Only a board may have its title cleared; for other notes an empty title is ignored.
    if (cleaned.isEmpty() && held->note.kind != NoteKind::board) {
        co_return;
    }
    const QString preview = held->note.previewRenamed(cleaned);
    if (sameText(preview, held->note.preview)) {
        co_return;
    }
    // These three fields are exactly what setPreview changes for an edit, so the rollback needs
    // all of them.
    const QString oldPreview = held->note.preview;
    const qint64 oldContentUpdatedAt = held->note.contentUpdatedAt;
    const std::optional<QString> oldLastEditor = held->note.lastEditor;
    setPreview(id, preview, true);

    const Ticket ticket = this->ticket();
    try {
        co_await api->setTitle(id, cleaned);
    } catch (const APIError &) {
        if (!ticket.stale()) {
            const auto current = m_notes.find(id);
            // A different preview means that the text changed after this rename, and restoring the
            // old one would lose that change.
            if (current != m_notes.end() && current->note.preview == preview) {
                Note note = current->note;
                note.preview = oldPreview;
                note.contentUpdatedAt = oldContentUpdatedAt;
                note.lastEditor = oldLastEditor;
                writeNote(*current, std::move(note));
                scheduleSave();
            }
        }
        throw;
    }
}

QCoro::Task<> NotesStore::deleteFolder(QString id)
{
    const auto stored = m_folders.constFind(id);
    if (stored == m_folders.cend()) {
        co_return;
    }
    // A copy, because removeFolderLocally destroys the stored entry and a failed delete has to put
    // it back.
    const Folder folder = *stored;
    // Collected before the removal, which clears folderId and with it the only record of who
    // belonged here.
    QStringList members;
    for (const NoteState &state : std::as_const(m_notes)) {
        if (state.note.folderId == id) {
            members.append(state.note.id);
        }
    }
    removeFolderLocally(id);

    const auto api = m_services.folders;
    if (!api) {
        co_return;
    }
    const Ticket ticket = this->ticket();
    try {
        co_await api->deleteFolder(id);
    } catch (const APIError &error) {
        if (ticket.stale()) {
            throw;
        }
        // Gone from the service already: the delete has happened.
        if (!error.isServer(404)) {
            Batch batch(*this);
            m_folders.insert(id, folder);
            notifyFolders();
            for (const QString &noteId : std::as_const(members)) {
                const auto note = m_notes.find(noteId);
                // A note that was put into another folder during the request stays there.
                if (note != m_notes.end() && !note->note.folderId) {
                    note->note.folderId = id;
                    noteChanged(noteId);
                }
            }
            throw;
        }
    }
    // Reached after a successful delete and after a 404 alike.
    if (!ticket.stale()) {
        scheduleSave();
    }
}

QCoro::Task<QStringList> NotesStore::moveNoteToProject(QString noteId, std::optional<QString> projectId)
{
    const auto api = m_services.projects;
    if (!api) {
        throw APIError::offline();
    }
    const auto held = m_notes.find(noteId);
    if (held == m_notes.end()) {
        co_return QStringList();
    }
    const std::optional<QString> oldFolderId = held->note.folderId;
    // The request below goes out even if the note is already there. An empty projectId takes the
    // note out of its project.
    if (held->note.folderId != projectId) {
        held->note.folderId = projectId;
        noteChanged(noteId);
    }

    const Ticket ticket = this->ticket();
    try {
        const ProjectMove move = co_await api->putNoteProject(noteId, projectId);
        if (!ticket.stale()) {
            const auto current = m_notes.find(noteId);
            // The service may settle on another project than the one asked for. If P2 was asked
            // and P3 answered, the note goes to P3, unless a later local move has already taken it
            // away from P2.
            if (current != m_notes.end() && current->note.folderId == projectId
                && current->note.folderId != move.projectId) {
                current->note.folderId = move.projectId;
                noteChanged(noteId);
            }
            scheduleSave();
        }
        co_return move.sharedWith;
    } catch (const APIError &) {
        if (!ticket.stale()) {
            const auto current = m_notes.find(noteId);
            // The old folder comes back only while the note is still where this call put it.
            if (current != m_notes.end() && current->note.folderId == projectId
                && current->note.folderId != oldFolderId) {
                current->note.folderId = oldFolderId;
                noteChanged(noteId);
            }
        }
        throw;
    }
}

QCoro::Task<QString> NotesStore::ensureProjectSticky(QString folderId)
{
    // Answered without a request when the sticky is known and readable.
    if (const auto stored = m_folders.constFind(folderId);
        stored != m_folders.cend() && stored->motherReadable && stored->motherNoteId) {
        co_return QString(*stored->motherNoteId);
    }
    const auto api = m_services.folders;
    if (!api) {
        throw APIError::offline();
    }
    // Callers asking for the same folder while a request is running share its job, so only one
    // request goes out.
    std::shared_ptr<EnsureJob> job = m_ensuring.value(folderId);
    if (!job) {
        job = std::make_shared<EnsureJob>();
        // Registered before the spawn, so that runEnsure finds its own entry to remove however
        // soon it finishes.
        m_ensuring.insert(folderId, job);
        const Ticket ticket = this->ticket();
        vx::spawn(lcStore(), "project sticky",
                  [this, job, api, ticket, folderId]() { return runEnsure(job, api, ticket, folderId); });
    }
    // Tested before the first wait, because a job that is already done would not wake anybody
    // again. The shared pointer keeps the job alive after it has left m_ensuring.
    while (!job->done) {
        co_await job->waiters.wait();
    }
    if (job->error) {
        throw *job->error;
    }
    // A copy: every waiter takes the same answer.
    co_return QString(*job->noteId);
}

QCoro::Task<> NotesStore::runEnsure(std::shared_ptr<EnsureJob> job, std::shared_ptr<FoldersAPI> api, Ticket ticket,
                                    QString folderId)
{
    try {
        const Folder folder = co_await api->ensureProjectSticky(folderId);
        // A stale ticket only keeps the answer out of the store; the waiters still receive it.
        if (!ticket.stale()) {
            applyFolder(folder);
            scheduleSave();
        }
        if (folder.motherReadable && folder.motherNoteId) {
            job->noteId = folder.motherNoteId;
        } else {
            // The request succeeded but gave no sticky this user can read, so the waiters get a
            // locally made 403.
            job->error = APIError::server(403, QStringLiteral("forbidden"), QStringLiteral("sem acesso a este sticky"));
        }
    } catch (const APIError &error) {
        job->error = error;
    }
    // Removes only its own entry, not a newer job registered for the same folder.
    if (!ticket.stale() && m_ensuring.value(folderId) == job) {
        m_ensuring.remove(folderId);
    }
    // Set before the wake, or the resumed waiters would find the loop condition unchanged and wait
    // again.
    job->done = true;
    job->waiters.wakeAll();
}

QCoro::Task<> NotesStore::inviteToFolder(QString id, QString email)
{
    const auto api = m_services.folders;
    if (!api) {
        co_return;
    }
    const Ticket ticket = this->ticket();
    // Nothing was changed beforehand, so an error needs no rollback and passes straight to the
    // caller.
    const Folder folder = co_await api->inviteToFolder(id, email);
    if (!ticket.stale()) {
        applyFolder(folder);
        scheduleSave();
    }
}

QCoro::Task<> NotesStore::removeFolderMember(QString id, QString userId)
{
    const auto api = m_services.folders;
    if (!api) {
        co_return;
    }
    const Ticket ticket = this->ticket();
    // The answer is the folder without the member; as with an invitation, applyFolder still drops
    // it if a newer version is stored.
    const Folder folder = co_await api->removeFolderMember(id, userId);
    if (!ticket.stale()) {
        applyFolder(folder);
        scheduleSave();
    }
}

QList<Folder> NotesStore::sortedFolders() const
{
    const NaturalOrder &collator = NaturalOrder::current();
    QList<Folder> list = m_folders.values();
    std::stable_sort(list.begin(), list.end(), [&collator](const Folder &a, const Folder &b) {
        const int order = collator.compare(a.name, b.name);
        if (order != 0) {
            return order < 0;
        }
        // Equal names fall back to the id, so two folders called "Work" keep the same order
        // whatever order the map yields them in.
        return a.id < b.id;
    });
    return list;
}

std::optional<Folder> NotesStore::projectFolder(const QString &stickyId) const
{
    for (const Folder &folder : m_folders) {
        // A folder without a mother note matches no id, not even an empty one.
        if (folder.motherNoteId == stickyId) {
            return folder;
        }
    }
    return std::nullopt;
}

} // namespace vx
