/*
 * Serves the share sheets from the notes store and the REST client. Reads return copies of store
 * records, and two store signals are passed on as one changed(). A sticky's requests go to the
 * client and leave the store untouched until the caller passes the answered note to applyNote(); a
 * project's requests go through the store itself.
 */
#include "sharing/share_host.h"

#include "service/api_client.h"
#include "service/note_event.h"
#include "stores/notes_store.h"

namespace vx {

StoreShareHost::StoreShareHost(NotesStore &store, APIClient &api, std::function<std::optional<QString>()> myId,
                               QObject *parent)
    : ShareHost(parent), m_store(store), m_api(api), m_myId(std::move(myId))
{
    connect(&store, &NotesStore::notesChanged, this, &ShareHost::changed);
    connect(&store, &NotesStore::foldersChanged, this, &ShareHost::changed);
}

std::optional<Note> StoreShareHost::note(const QString &id) const
{
    return m_store.note(id);
}

std::optional<Folder> StoreShareHost::folder(const QString &id) const
{
    // The lookup tells an absent project from an empty one, and the copy returned stays valid when
    // the store changes.
    const auto found = m_store.folders().constFind(id);
    if (found == m_store.folders().cend()) {
        return std::nullopt;
    }
    return *found;
}

bool StoreShareHost::awaitingCreate(const QString &noteId) const
{
    return m_store.outbox().creates.contains(noteId);
}

QList<Note> StoreShareHost::visibleNotes() const
{
    return m_store.visible();
}

std::optional<QString> StoreShareHost::myId() const
{
    // An empty function counts as nobody signed in; calling it would throw.
    return m_myId ? m_myId() : std::nullopt;
}

QCoro::Task<Note> StoreShareHost::invite(QString noteId, QString email)
{
    return m_api.invite(std::move(noteId), std::move(email));
}

QCoro::Task<Note> StoreShareHost::removeMember(QString noteId, QString userIdOrEmail)
{
    return m_api.removeMember(std::move(noteId), std::move(userIdOrEmail));
}

void StoreShareHost::applyNote(const Note &note)
{
    // The store takes changes as events, so the answered note is wrapped as an upsert.
    m_store.apply(NoteEvent{NoteEvent::Upsert{note}});
}

QCoro::Task<> StoreShareHost::inviteToFolder(QString folderId, QString email)
{
    return m_store.inviteToFolder(std::move(folderId), std::move(email));
}

QCoro::Task<> StoreShareHost::removeFolderMember(QString folderId, QString userIdOrEmail)
{
    return m_store.removeFolderMember(std::move(folderId), std::move(userIdOrEmail));
}

} // namespace vx
