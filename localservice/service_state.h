#pragma once

#include "accounts.h"
#include "activity_log.h"
#include "collab_tickets.h"
#include "disk_writer.h"
#include "feature_state.h"
#include "file_store.h"
#include "folder_store.h"
#include "note_store.h"
#include "speech_state.h"
#include "tokens.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vxs {

// The service's clock: wall-clock milliseconds since 1970, plus however far
// the test control has moved it ahead.
qint64 nowMillis();
void advanceClock(qint64 ms);
// A new random id (a UUID without braces).
QString newId();

// Everything the stand-in knows, and the rules that tie it together: who
// sees which note and folder, and the records each user receives. With a
// data file, the state is read from it at start and written back after every
// change; uploaded files live in a directory beside it.
class ServiceState {
public:
    ServiceState(Accounts accounts, QString dataFile);
    ServiceState(const ServiceState &) = delete;
    ServiceState &operator=(const ServiceState &) = delete;

    const Accounts &accounts() const { return m_accounts; }
    TokenBook &tokens() { return m_tokens; }
    NoteStore &notes() { return m_notes; }
    const NoteStore &notes() const { return m_notes; }
    FolderStore &folders() { return m_folders; }
    const FolderStore &folders() const { return m_folders; }
    FileStore &files() { return m_files; }
    FeatureState &features() { return m_features; }
    const FeatureState &features() const { return m_features; }
    CollabTickets &collabTickets() { return m_collabTickets; }
    SpeechState &speech() { return m_speech; }
    ActivityLog &activity() { return m_activity; }
    const ActivityLog &activity() const { return m_activity; }

    // Logs an event of `actorId` on the note, and on its project and the
    // projects in `alsoFolders` (a move's source and destination).
    void logNoteActivity(const QString &kind, const QString &actorId, const StoredNote &note, qint64 now,
                         QJsonObject detail = {}, const QStringList &alsoFolders = {});
    // Logs an event of `actorId` on the project alone.
    void logFolderActivity(const QString &kind, const QString &actorId, const StoredFolder &folder, qint64 now);

    // A note is seen by its owner, its members and the people of its folder.
    bool sees(const StoredNote &note, const QString &userId) const;
    // Everyone who sees the note: the owner first, then the note's members,
    // then the folder's people not listed yet.
    QStringList audience(const StoredNote &note) const;
    // The note or folder by id when `userId` sees it; none otherwise.
    StoredNote *visibleNote(const QString &id, const QString &userId);
    StoredFolder *visibleFolder(const QString &id, const QString &userId);
    // Oldest first.
    std::vector<const StoredNote *> notesVisibleTo(const QString &userId) const;
    std::vector<const StoredFolder *> foldersVisibleTo(const QString &userId) const;

    // The records as `viewer` receives them.
    QJsonObject noteJson(const StoredNote &note, const Account &viewer) const;
    QJsonObject folderJson(const StoredFolder &folder, const Account &viewer) const;
    // The invitations waiting for `user`, oldest first.
    QList<QJsonObject> pendingInvites(const Account &user) const;
    QJsonObject taskRow(const StoredNote &note, qsizetype blockIndex) const;
    QJsonArray taskRows(const StoredNote &note) const;

    // A new note of `ownerId` with the stand-in's paper defaults.
    StoredNote newNote(const QString &ownerId, const QString &preview, qint64 now) const;
    // Makes the folder's project sticky: a note of the folder's owner, in the
    // folder, titled with the folder's name.
    void createProjectSticky(StoredFolder &folder, qint64 now);
    // Puts the note into the folder (none: into no folder) and answers the
    // ids of the users who see it now and did not before.
    QStringList moveNote(StoredNote &note, const std::optional<QString> &folderId, qint64 now);
    // Removes the note and every folder's reference to it. The id is taken
    // by value: callers pass the id the removed record holds.
    void removeNote(QString id, qint64 now);
    // Removes the folder; its notes stay, in no folder. The id is taken by
    // value, as for notes.
    void removeFolder(QString id);

    // Reads the data file when there is one; a missing file is an empty state.
    bool load(QString *error);
    // Writes the data file, atomically and readable by the user only. The
    // file is written on a thread of its own, in the order of the calls;
    // save waits for its write, saveSoon returns at once and logs a failure.
    bool save(QString *error) const;
    void saveSoon() const;

private:
    // The data file's bytes.
    QByteArray storage() const;

    Accounts m_accounts;
    QString m_dataFile;
    TokenBook m_tokens;
    NoteStore m_notes;
    FolderStore m_folders;
    FileStore m_files;
    FeatureState m_features;
    CollabTickets m_collabTickets;
    SpeechState m_speech;
    ActivityLog m_activity;
    std::unique_ptr<DiskWriter> m_writer;
};

} // namespace vxs
