/*
 * Holds the notes in memory and converts them to and from the JSON of the data file. A note's
 * tasks are derived from its preview, so changes to the preview go through setPreview, which
 * brings the two back in step. The store hands out pointers to its own notes, and edits made
 * through them take effect directly. Deleted ids are kept in a set of their own, which is saved
 * and loaded apart from the notes.
 */
#include "note_store.h"

#include <QJsonArray>

#include <algorithm>

namespace vxs {

namespace {

// The id breaks ties, so the order is the same on each call: of two notes created at 500, "a"
// comes before "b".
template <typename Pointer>
void sortOldestFirst(std::vector<Pointer> &notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](Pointer a, Pointer b) {
        return a->createdAt != b->createdAt ? a->createdAt < b->createdAt : a->id < b->id;
    });
}

} // namespace

// The existing task blocks go into the reconciliation along with the new text, so assigning
// `preview` directly would leave tasks that belong to the old text.
void StoredNote::setPreview(const QString &text, qint64 now)
{
    preview = text;
    // The document's ids are used only if they were taken for exactly this text. For any other
    // text they could land on the wrong lines, so an empty list is passed instead.
    const bool named = documentBlockIds && documentBlockIds->preview == text;
    tasks = isBoard() ? QList<TaskBlock>() : reconcileTasks(preview, tasks, now, named ? documentBlockIds->ids : QStringList());
}

// Use setPreview alone when the content time must stay as it is.
void StoredNote::setContent(const QString &text, qint64 now)
{
    setPreview(text, now);
    contentUpdatedAt = now;
}

// The document's block ids are not written, so a loaded note starts without them.
QJsonObject StoredNote::toStorage() const
{
    QJsonObject storedLayouts;
    for (auto it = layouts.cbegin(); it != layouts.cend(); ++it) {
        storedLayouts.insert(it.key(), it.value());
    }
    QJsonObject storedViewedAt;
    for (auto it = viewedAt.cbegin(); it != viewedAt.cend(); ++it) {
        storedViewedAt.insert(it.key(), it.value());
    }
    QJsonArray storedInvites;
    for (const Invitation &invitation : invites) {
        storedInvites.append(invitation.toStorage());
    }
    QJsonArray storedTasks;
    for (const TaskBlock &block : tasks) {
        storedTasks.append(block.toStorage());
    }
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("ownerId"), ownerId},
        {QStringLiteral("color"), color}, {QStringLiteral("font"), font}, {QStringLiteral("fontSize"), fontSize},
        {QStringLiteral("translucent"), translucent}, {QStringLiteral("preview"), preview},
        {QStringLiteral("updatedAt"), updatedAt}, {QStringLiteral("contentUpdatedAt"), contentUpdatedAt},
        {QStringLiteral("createdAt"), createdAt}, {QStringLiteral("temporary"), temporary},
        {QStringLiteral("compactTags"), compactTags}, {QStringLiteral("hideDone"), hideDone},
        {QStringLiteral("memberIds"), QJsonArray::fromStringList(memberIds)},
        {QStringLiteral("invites"), storedInvites}, {QStringLiteral("kind"), kind},
        {QStringLiteral("imageText"), imageText}, {QStringLiteral("tasks"), storedTasks},
        {QStringLiteral("layouts"), storedLayouts}, {QStringLiteral("viewedAt"), storedViewedAt}};
    // The optional fields are written only when set. Reading checks for a string, so "not set" and
    // "set to empty text" stay distinct across a save and load.
    if (resetTz) {
        object.insert(QStringLiteral("resetTz"), *resetTz);
    }
    if (folderId) {
        object.insert(QStringLiteral("folderId"), *folderId);
    }
    if (documentPreview) {
        object.insert(QStringLiteral("documentPreview"), *documentPreview);
    }
    return object;
}

std::optional<StoredNote> StoredNote::fromStorage(const QJsonObject &object)
{
    // These readers give empty text, 0 or false for a key that is missing or has the wrong type,
    // so an incomplete record still loads with those values.
    const auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    const auto integer = [&object](const char *key) { return object.value(QLatin1String(key)).toInteger(); };
    const auto flag = [&object](const char *key) { return object.value(QLatin1String(key)).toBool(); };

    StoredNote note;
    note.id = text("id");
    note.ownerId = text("ownerId");
    // The two ids are the only fields a note cannot do without; lacking either, it counts as
    // unreadable, and loadStorage then refuses the whole list.
    if (note.id.isEmpty() || note.ownerId.isEmpty()) {
        return std::nullopt;
    }
    note.color = text("color");
    note.font = text("font");
    note.fontSize = integer("fontSize");
    note.translucent = flag("translucent");
    note.preview = text("preview");
    note.updatedAt = integer("updatedAt");
    note.contentUpdatedAt = integer("contentUpdatedAt");
    note.createdAt = integer("createdAt");
    note.temporary = flag("temporary");
    if (object.value(QStringLiteral("resetTz")).isString()) {
        note.resetTz = text("resetTz");
    }
    note.compactTags = flag("compactTags");
    note.hideDone = flag("hideDone");
    for (const auto &value : object.value(QStringLiteral("memberIds")).toArray()) {
        note.memberIds.append(value.toString());
    }
    for (const auto &value : object.value(QStringLiteral("invites")).toArray()) {
        // An invitation that cannot be read is dropped and the note is kept; task blocks below are
        // treated the same way.
        if (auto invitation = Invitation::fromStorage(value, note.ownerId)) {
            note.invites.append(*invitation);
        }
    }
    // Anything other than "board", including a missing kind, becomes an ordinary note.
    note.kind = text("kind") == QLatin1String("board") ? QStringLiteral("board") : QStringLiteral("note");
    note.imageText = text("imageText");
    if (object.value(QStringLiteral("folderId")).isString()) {
        note.folderId = text("folderId");
    }
    if (object.value(QStringLiteral("documentPreview")).isString()) {
        note.documentPreview = text("documentPreview");
    }
    for (const auto &value : object.value(QStringLiteral("tasks")).toArray()) {
        if (auto block = TaskBlock::fromStorage(value.toObject())) {
            note.tasks.append(*block);
        }
    }
    // Tests for the key, not for an empty list: a stored empty list is kept, while a record
    // without the key gets its tasks from the preview. The kind must be set by now, because
    // setPreview gives a board no tasks. The content time stands in for the present, so loading
    // brings in no new time.
    if (!object.contains(QStringLiteral("tasks"))) {
        note.setPreview(note.preview, note.contentUpdatedAt);
    }
    const QJsonObject storedLayouts = object.value(QStringLiteral("layouts")).toObject();
    for (auto it = storedLayouts.constBegin(); it != storedLayouts.constEnd(); ++it) {
        note.layouts.insert(it.key(), it.value().toObject());
    }
    const QJsonObject storedViewedAt = object.value(QStringLiteral("viewedAt")).toObject();
    for (auto it = storedViewedAt.constBegin(); it != storedViewedAt.constEnd(); ++it) {
        note.viewedAt.insert(it.key(), it.value().toInteger());
    }
    return note;
}

// Returns null for an unknown id. The pointer stays valid while other notes are added or removed,
// since map nodes do not move, but not after this note is removed or loadStorage replaces the
// notes.
StoredNote *NoteStore::find(const QString &id)
{
    const auto it = m_notes.find(id);
    return it == m_notes.end() ? nullptr : &it->second;
}

const StoredNote *NoteStore::find(const QString &id) const
{
    const auto it = m_notes.find(id);
    return it == m_notes.end() ? nullptr : &it->second;
}

// The vector is a fresh copy, but its pointers lead to the stored notes, under the same limits as
// those from find().
std::vector<StoredNote *> NoteStore::all()
{
    std::vector<StoredNote *> notes;
    for (auto &[id, note] : m_notes) {
        notes.push_back(&note);
    }
    sortOldestFirst(notes);
    return notes;
}

std::vector<const StoredNote *> NoteStore::all() const
{
    std::vector<const StoredNote *> notes;
    for (const auto &[id, note] : m_notes) {
        notes.push_back(&note);
    }
    sortOldestFirst(notes);
    return notes;
}

// A note with the same id is replaced. The deleted ids are not consulted here, so a caller that
// must respect them asks wasDeleted() first.
void NoteStore::insert(StoredNote note)
{
    // Copied so that the key does not refer to a note that is being moved from.
    const QString id = note.id;
    m_notes.insert_or_assign(id, std::move(note));
}

void NoteStore::remove(const QString &id)
{
    // Only a note that was really stored is remembered here; for an unknown id the set stays
    // unchanged, and rememberDeleted() covers that case.
    if (m_notes.erase(id) > 0) {
        m_deleted.insert(id);
    }
}

QJsonArray NoteStore::toStorage() const
{
    QJsonArray notes;
    for (const auto &[id, note] : m_notes) {
        notes.append(note.toStorage());
    }
    return notes;
}

QJsonArray NoteStore::deletedToStorage() const
{
    QJsonArray ids;
    for (const QString &id : m_deleted) {
        ids.append(id);
    }
    return ids;
}

// Replaces the remembered ids rather than adding to them.
void NoteStore::loadDeletedStorage(const QJsonArray &ids)
{
    m_deleted.clear();
    for (const auto &id : ids) {
        if (id.isString()) {
            m_deleted.insert(id.toString());
        }
    }
}

bool NoteStore::loadStorage(const QJsonArray &notes)
{
    // Filled aside and moved in only at the end, so a failure halfway leaves the current notes
    // untouched. If an id occurs twice, the later record wins.
    std::map<QString, StoredNote> loaded;
    for (const auto &value : notes) {
        auto note = StoredNote::fromStorage(value.toObject());
        if (!note) {
            return false;
        }
        const QString id = note->id;
        loaded.insert_or_assign(id, std::move(*note));
    }
    m_notes = std::move(loaded);
    return true;
}

} // namespace vxs
