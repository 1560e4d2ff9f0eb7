#include "service_state.h"

#include "preview_text.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace vxs {

namespace {

// How far the test control has moved the service's clock ahead.
qint64 clockOffset = 0;

// The two roles a record can name: whoever receives a note or folder without owning it is an
// editor.
const QString kOwner = QStringLiteral("owner");
const QString kEditor = QStringLiteral("editor");

// The paper of notes the stand-in makes itself (project stickies, scribe
// and meeting stickies, boards of canvases take their host's).
const QString kDefaultColor = QStringLiteral("yellow");
const QString kDefaultFont = QStringLiteral("system");
constexpr qint64 kDefaultFontSize = 15;

// One entry of a members array. The avatarUrl key is left out when the account has none, so a
// reader must test for the key, not for null.
QJsonObject memberJson(const Account &account, const QString &role)
{
    QJsonObject member{{QStringLiteral("userId"), account.id}, {QStringLiteral("name"), account.name},
        {QStringLiteral("email"), account.email}};
    if (account.avatarUrl) {
        member.insert(QStringLiteral("avatarUrl"), *account.avatarUrl);
    }
    member.insert(QStringLiteral("role"), role);
    return member;
}

// Keeps the order of `people`, so an owner listed first stays first. An id without an account is
// skipped; the array can then be shorter than the list.
QJsonArray membersJson(const QStringList &people, const QString &ownerId, const Accounts &accounts)
{
    QJsonArray members;
    for (const QString &userId : people) {
        if (const Account *account = accounts.byId(userId)) {
            members.append(memberJson(*account, userId == ownerId ? kOwner : kEditor));
        }
    }
    return members;
}

// Gives out the addresses only. The inviter and the time reach the invited user through
// pendingInvites.
QJsonArray invitesJson(const QList<Invitation> &invitations)
{
    QJsonArray invites;
    for (const Invitation &invitation : invitations) {
        invites.append(invitation.email);
    }
    return invites;
}

// Keeps the order of both lists and drops repeats, also those within `more`, because each item is
// looked up in the list as grown so far: a, b plus b, c, c gives a, b, c.
void appendUnique(QStringList &list, const QStringList &more)
{
    for (const QString &item : more) {
        if (!list.contains(item)) {
            list.append(item);
        }
    }
}

} // namespace

// The offset is added at each call, so times taken before a move of the clock stay as they were.
qint64 nowMillis()
{
    return QDateTime::currentMSecsSinceEpoch() + clockOffset;
}

// Moves add up: 1000 and then 500 leave the clock 1500 ms ahead. The offset is kept in memory only
// and is zero again after a restart.
void advanceClock(qint64 ms)
{
    clockOffset += ms;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The parameter is moved from, so m_tokens is given the member m_accounts instead. That works
// because the class declares m_accounts before m_tokens and so builds it first; keep that order.
ServiceState::ServiceState(Accounts accounts, QString dataFile)
    : m_accounts(std::move(accounts)), m_dataFile(std::move(dataFile)), m_tokens(m_accounts)
{
    // Without a data file there is no writer: load and save then answer true without doing
    // anything, and saveSoon just returns. With one, uploads go beside it: state.json gets the
    // directory state.json.files.
    if (!m_dataFile.isEmpty()) {
        m_writer = std::make_unique<DiskWriter>();
        m_files.setDirectory(m_dataFile + QStringLiteral(".files"));
    }
}

// Ownership and membership are tested first, so the folder is looked up only when they do not
// decide. A folderId whose folder is not in the store gives nobody access.
bool ServiceState::sees(const StoredNote &note, const QString &userId) const
{
    if (note.ownerId == userId || note.memberIds.contains(userId)) {
        return true;
    }
    const StoredFolder *folder = note.folderId ? m_folders.find(*note.folderId) : nullptr;
    return folder && folder->isVisibleTo(userId);
}

// The list counterpart of sees: a new way to see a note has to be added to both. Owner a, member b
// and a folder with the people a and c give a, b, c.
QStringList ServiceState::audience(const StoredNote &note) const
{
    QStringList people{note.ownerId};
    appendUnique(people, note.memberIds);
    if (const StoredFolder *folder = note.folderId ? m_folders.find(*note.folderId) : nullptr) {
        appendUnique(people, folder->people());
    }
    return people;
}

// An unknown id and a note hidden from the user both give null, so a caller cannot tell them
// apart. The pointer leads into the store and must not be used once the note is removed.
StoredNote *ServiceState::visibleNote(const QString &id, const QString &userId)
{
    StoredNote *note = m_notes.find(id);
    return note && sees(*note, userId) ? note : nullptr;
}

StoredFolder *ServiceState::visibleFolder(const QString &id, const QString &userId)
{
    StoredFolder *folder = m_folders.find(id);
    return folder && folder->isVisibleTo(userId) ? folder : nullptr;
}

// Filtering drops entries without reordering, so the store's order carries through. The pointers
// still belong to the store.
std::vector<const StoredNote *> ServiceState::notesVisibleTo(const QString &userId) const
{
    std::vector<const StoredNote *> notes = m_notes.all();
    std::erase_if(notes, [&](const StoredNote *note) { return !sees(*note, userId); });
    return notes;
}

std::vector<const StoredFolder *> ServiceState::foldersVisibleTo(const QString &userId) const
{
    std::vector<const StoredFolder *> folders = m_folders.all();
    std::erase_if(folders, [&](const StoredFolder *folder) { return !folder->isVisibleTo(userId); });
    return folders;
}

// The role, layout and viewedAt are the viewer's own, so one object must not be sent to several
// users. The members come from audience and therefore include the people of the note's folder, not
// just note.memberIds.
QJsonObject ServiceState::noteJson(const StoredNote &note, const Account &viewer) const
{
    QJsonObject object{{QStringLiteral("id"), note.id}, {QStringLiteral("color"), note.color},
        {QStringLiteral("font"), note.font}, {QStringLiteral("fontSize"), note.fontSize},
        {QStringLiteral("translucent"), note.translucent}, {QStringLiteral("preview"), note.preview},
        {QStringLiteral("updatedAt"), note.updatedAt}, {QStringLiteral("contentUpdatedAt"), note.contentUpdatedAt},
        {QStringLiteral("role"), viewer.id == note.ownerId ? kOwner : kEditor},
        {QStringLiteral("temporary"), note.temporary}, {QStringLiteral("compactTags"), note.compactTags},
        {QStringLiteral("hideDone"), note.hideDone},
        {QStringLiteral("members"), membersJson(audience(note), note.ownerId, m_accounts)},
        {QStringLiteral("invites"), invitesJson(note.invites)}, {QStringLiteral("createdAt"), note.createdAt},
        {QStringLiteral("kind"), note.kind}, {QStringLiteral("imageText"), note.imageText}};
    // From here on a key is added only when there is a value for it; its absence is how a reader
    // learns that there is none.
    if (note.resetTz) {
        object.insert(QStringLiteral("resetTz"), *note.resetTz);
    }
    if (note.layouts.contains(viewer.id)) {
        object.insert(QStringLiteral("layout"), note.layouts.value(viewer.id));
    }
    if (note.folderId) {
        object.insert(QStringLiteral("folderId"), *note.folderId);
    }
    // The creator is taken from the note's current ownerId. Without an account for that id the
    // whole createdBy key is missing.
    if (const Account *owner = m_accounts.byId(note.ownerId)) {
        QJsonObject creator{{QStringLiteral("userId"), owner->id}, {QStringLiteral("name"), owner->name}};
        if (owner->avatarUrl) {
            creator.insert(QStringLiteral("avatarUrl"), *owner->avatarUrl);
        }
        object.insert(QStringLiteral("createdBy"), creator);
    }
    if (note.viewedAt.contains(viewer.id)) {
        object.insert(QStringLiteral("viewedAt"), note.viewedAt.value(viewer.id));
    }
    return object;
}

// The id of the mother note is sent whenever it is set, even if the viewer may not see that note;
// motherReadable makes the difference. It is false when no mother note is set, when its id is not
// in the store and when the note is hidden from the viewer.
QJsonObject ServiceState::folderJson(const StoredFolder &folder, const Account &viewer) const
{
    const StoredNote *mother = folder.motherNoteId ? m_notes.find(*folder.motherNoteId) : nullptr;
    QJsonObject object{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name},
        {QStringLiteral("ownerId"), folder.ownerId},
        {QStringLiteral("role"), viewer.id == folder.ownerId ? kOwner : kEditor},
        {QStringLiteral("members"), membersJson(folder.people(), folder.ownerId, m_accounts)},
        {QStringLiteral("invites"), invitesJson(folder.invites)}, {QStringLiteral("updatedAt"), folder.updatedAt},
        {QStringLiteral("motherReadable"), mother != nullptr && sees(*mother, viewer.id)},
        {QStringLiteral("aggregateNoteIds"), QJsonArray::fromStringList(folder.aggregateNoteIds)}};
    if (folder.motherNoteId) {
        object.insert(QStringLiteral("motherNoteId"), *folder.motherNoteId);
    }
    return object;
}

// Matches by the user's email, since an invitation holds an address and not a user id. All notes
// and folders are searched, as the invited user need not see them yet.
QList<QJsonObject> ServiceState::pendingInvites(const Account &user) const
{
    struct Pending {
        qint64 createdAt;
        QJsonObject invite;
    };
    std::vector<Pending> pending;
    // An inviter without an account gives an empty name; the invitation is listed all the same.
    const auto add = [&](const char *kind, const QString &id, const QString &title, const Invitation &invitation) {
        const Account *inviter = m_accounts.byId(invitation.inviterId);
        pending.push_back({invitation.createdAt,
            QJsonObject{{QStringLiteral("kind"), QLatin1String(kind)}, {QStringLiteral("id"), id},
                {QStringLiteral("title"), title},
                {QStringLiteral("inviterName"), inviter ? inviter->name : QString()},
                {QStringLiteral("createdAt"), invitation.createdAt}}});
    };
    for (const StoredNote *note : m_notes.all()) {
        if (const Invitation *invitation = findInvitation(note->invites, user.email)) {
            add("note", note->id, titleOf(note->preview), *invitation);
        }
    }
    for (const StoredFolder *folder : m_folders.all()) {
        if (const Invitation *invitation = findInvitation(folder->invites, user.email)) {
            add("folder", folder->id, folder->name, *invitation);
        }
    }
    // Notes were gathered before folders, and the stable sort keeps that order for equal times: a
    // note and a folder both created at 500 come out note first.
    std::stable_sort(pending.begin(), pending.end(),
        [](const Pending &a, const Pending &b) { return a.createdAt < b.createdAt; });
    QList<QJsonObject> invites;
    for (const Pending &entry : pending) {
        invites.append(entry.invite);
    }
    return invites;
}

// `blockIndex` must be a valid index into note.tasks. It also goes out as the position, counted
// from 0, so a row is outdated once a task before it is added or removed. The title, color and
// folder of the note are copied in, so changing them changes the note's rows too.
QJsonObject ServiceState::taskRow(const StoredNote &note, qsizetype blockIndex) const
{
    const TaskBlock &block = note.tasks.at(blockIndex);
    QJsonObject noteSummary{{QStringLiteral("title"), titleOf(note.preview)}, {QStringLiteral("color"), note.color}};
    if (note.folderId) {
        noteSummary.insert(QStringLiteral("folderId"), *note.folderId);
    }
    QJsonObject row{{QStringLiteral("noteId"), note.id}, {QStringLiteral("blockId"), block.blockId},
        {QStringLiteral("text"), block.text}, {QStringLiteral("state"), rawValue(block.state)},
        {QStringLiteral("assignees"), block.assignees}, {QStringLiteral("note"), noteSummary},
        {QStringLiteral("position"), blockIndex}, {QStringLiteral("updatedAt"), block.updatedAt}};
    if (block.due) {
        row.insert(QStringLiteral("due"), *block.due);
    }
    if (block.agent) {
        row.insert(QStringLiteral("agent"), *block.agent);
    }
    if (block.parentId) {
        row.insert(QStringLiteral("parentId"), *block.parentId);
    }
    return row;
}

QJsonArray ServiceState::taskRows(const StoredNote &note) const
{
    QJsonArray rows;
    for (qsizetype i = 0; i < note.tasks.size(); ++i) {
        rows.append(taskRow(note, i));
    }
    return rows;
}

// Only builds the record; the caller has to insert it into the store. All its times start at the
// same `now`.
StoredNote ServiceState::newNote(const QString &ownerId, const QString &preview, qint64 now) const
{
    StoredNote note;
    note.id = newId();
    note.ownerId = ownerId;
    note.color = kDefaultColor;
    note.font = kDefaultFont;
    note.fontSize = kDefaultFontSize;
    note.updatedAt = now;
    note.contentUpdatedAt = now;
    note.createdAt = now;
    note.setPreview(preview, now);
    return note;
}

void ServiceState::createProjectSticky(StoredFolder &folder, qint64 now)
{
    StoredNote note = newNote(folder.ownerId, folder.name, now);
    note.folderId = folder.id;
    // Has to be copied before the insert below moves the note away.
    folder.motherNoteId = note.id;
    folder.touch(now);
    m_notes.insert(std::move(note));
}

// Compares the audience before and after the change, so the first must be taken before folderId is
// set. For a note of a that goes from a folder of a and b to one of a, b and c, the answer is c.
// Users who lose sight of the note are not reported.
QStringList ServiceState::moveNote(StoredNote &note, const std::optional<QString> &folderId, qint64 now)
{
    const QStringList before = audience(note);
    // Leaving a folder also takes the note out of that folder's aggregates, and the folder is
    // touched only if it was listed there. A move to the folder the note is already in skips this
    // and answers an empty list.
    if (note.folderId && note.folderId != folderId) {
        if (StoredFolder *previous = m_folders.find(*note.folderId);
            previous && previous->aggregateNoteIds.removeAll(note.id) > 0) {
            previous->touch(now);
        }
    }
    note.folderId = folderId;
    QStringList sharedWith;
    for (const QString &userId : audience(note)) {
        if (!before.contains(userId)) {
            sharedWith.append(userId);
        }
    }
    return sharedWith;
}

// Goes through all folders, not just the note's own, and touches only those that referred to it,
// so the others keep their updatedAt.
void ServiceState::removeNote(QString id, qint64 now)
{
    m_notes.remove(id);
    for (StoredFolder *folder : m_folders.all()) {
        bool changed = folder->aggregateNoteIds.removeAll(id) > 0;
        if (folder->motherNoteId == id) {
            folder->motherNoteId.reset();
            changed = true;
        }
        if (changed) {
            folder->touch(now);
        }
    }
}

// People who saw a note only through this folder stop seeing it. The notes' own times are left
// alone. A note in no folder never matches, as an empty optional is not equal to any id.
void ServiceState::removeFolder(QString id)
{
    m_folders.remove(id);
    for (StoredNote *note : m_notes.all()) {
        if (note->folderId == id) {
            note->folderId.reset();
        }
    }
}

// On false, `*error` holds the reason, so the pointer must not be null. A caller should then not
// go on to save, as that would replace the file it could not read.
bool ServiceState::load(QString *error)
{
    if (m_dataFile.isEmpty() || !QFile::exists(m_dataFile)) {
        return true;
    }
    QFile file(m_dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(m_dataFile, file.errorString());
        return false;
    }
    // Broken JSON gives a null document whose object() is merely empty; the isObject test below
    // tells it from a real object.
    const auto document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject data = document.object();
    if (!document.isObject() || !m_notes.loadStorage(data.value(QStringLiteral("notes")).toArray())
        || !m_folders.loadStorage(data.value(QStringLiteral("folders")).toArray())) {
        *error = QStringLiteral("%1 is not a data file of this service").arg(m_dataFile);
        return false;
    }
    // A section missing from the file reaches its store as an empty array or object.
    m_notes.loadDeletedStorage(data.value(QStringLiteral("deletedNotes")).toArray());
    m_tokens.loadStorage(data.value(QStringLiteral("tokens")).toObject());
    m_files.loadStorage(data.value(QStringLiteral("files")).toArray());
    m_features.loadStorage(data.value(QStringLiteral("features")).toObject());
    return true;
}

namespace {

// Runs as a job of the writer and so takes all it needs as arguments. QSaveFile writes to a
// temporary file that replaces the old one only at commit; on an early return the previous data
// file is still whole.
bool writeDataFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Comes before the write so that the contents do not first lie there under wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    // Also fails when the write above did, which is why that result is not looked at separately.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// The section names must match those load reads. The activity log, the collab tickets and the
// speech state are not among them and do not survive a restart.
QByteArray ServiceState::storage() const
{
    const QJsonObject data{{QStringLiteral("notes"), m_notes.toStorage()},
        {QStringLiteral("deletedNotes"), m_notes.deletedToStorage()},
        {QStringLiteral("folders"), m_folders.toStorage()}, {QStringLiteral("tokens"), m_tokens.toStorage()},
        {QStringLiteral("files"), m_files.toStorage()}, {QStringLiteral("features"), m_features.toStorage()}};
    return QJsonDocument(data).toJson(QJsonDocument::Indented);
}

bool ServiceState::save(QString *error) const
{
    if (!m_writer) {
        return true;
    }
    bool written = false;
    // The capture calls storage() on this thread, before the job is handed over, so the job does
    // not read the stores. Capturing `written` and `error` by reference is sound only because run
    // waits for the job.
    m_writer->run([&, bytes = storage()] { written = writeDataFile(m_dataFile, bytes, error); });
    return written;
}

void ServiceState::saveSoon() const
{
    if (!m_writer) {
        return;
    }
    // Everything is captured by value, as the job may run after this method has returned and the
    // state has changed again. The bytes are those of the moment of the call.
    m_writer->post([path = m_dataFile, bytes = storage()] {
        QString error;
        if (!writeDataFile(path, bytes, &error)) {
            qWarning().noquote() << "cannot write the data file:" << error;
        }
    });
}

// Reads the note as it is now, so a move is logged after it is made. A note n now in folder f,
// with g in `alsoFolders`, is recorded under note:n, folder:f and folder:g.
void ServiceState::logNoteActivity(const QString &kind, const QString &actorId, const StoredNote &note, qint64 now,
                                   QJsonObject detail, const QStringList &alsoFolders)
{
    ActivityEntry entry;
    entry.id = newId();
    entry.kind = kind;
    entry.actorId = actorId;
    // Copies the title of the moment; a later change of the note does not alter the entry.
    QJsonObject ref{{QStringLiteral("id"), note.id}, {QStringLiteral("title"), titleOf(note.preview)},
                    {QStringLiteral("kind"), note.kind}};
    if (!note.isBoard()) {
        ref.insert(QStringLiteral("color"), note.color);
    }
    entry.note = ref;
    QStringList targets{QStringLiteral("note:") + note.id};
    // The folder's name needs the folder to be in the store; the target is added either way.
    if (note.folderId) {
        if (const StoredFolder *folder = m_folders.find(*note.folderId)) {
            entry.folder = QJsonObject{{QStringLiteral("id"), folder->id}, {QStringLiteral("name"), folder->name}};
        }
        targets.append(QStringLiteral("folder:") + *note.folderId);
    }
    for (const QString &folderId : alsoFolders) {
        targets.append(QStringLiteral("folder:") + folderId);
    }
    entry.detail = std::move(detail);
    entry.at = now;
    m_activity.record(entry, targets);
}

// Has a single target, so the event is not recorded under the notes the folder holds.
void ServiceState::logFolderActivity(const QString &kind, const QString &actorId, const StoredFolder &folder,
                                     qint64 now)
{
    ActivityEntry entry;
    entry.id = newId();
    entry.kind = kind;
    entry.actorId = actorId;
    entry.folder = QJsonObject{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name}};
    entry.at = now;
    m_activity.record(entry, {QStringLiteral("folder:") + folder.id});
}

} // namespace vxs
