/*
 * Holds the shared folders in a map by id and turns them into JSON and back. On load, FolderStore
 * hands each object to StoredFolder, which hands the invitations on to Invitation. An unreadable
 * invitation is left out, but a folder without an id or owner makes the whole load fail. find and
 * all answer pointers into the map, so changes made through them alter the stored folder; such a
 * pointer is valid until its folder is removed or a load succeeds.
 */
#include "folder_store.h"

#include <algorithm>

namespace vxs {

namespace {

// A template, so that both forms of all() share one order. Equal times are settled by id: "b" and
// "a", both created at 5, come out as "a", "b". Ids are unique in the map, so the order is fully
// determined.
template <typename Pointer>
void sortOldestFirst(std::vector<Pointer> &folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](Pointer a, Pointer b) {
        return a->createdAt != b->createdAt ? a->createdAt < b->createdAt : a->id < b->id;
    });
}

} // namespace

QJsonObject StoredFolder::toStorage() const
{
    QJsonArray storedInvites;
    for (const Invitation &invitation : invites) {
        storedInvites.append(invitation.toStorage());
    }
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("ownerId"), ownerId}, {QStringLiteral("memberIds"), QJsonArray::fromStringList(memberIds)},
        {QStringLiteral("invites"), storedInvites}, {QStringLiteral("updatedAt"), updatedAt},
        {QStringLiteral("createdAt"), createdAt},
        {QStringLiteral("aggregateNoteIds"), QJsonArray::fromStringList(aggregateNoteIds)}};
    // Written only when set, so that the missing key tells fromStorage there is none.
    if (motherNoteId) {
        object.insert(QStringLiteral("motherNoteId"), *motherNoteId);
    }
    QJsonObject parents;
    for (auto it = aggregateParents.cbegin(); it != aggregateParents.cend(); ++it) {
        parents.insert(it.key(), it.value());
    }
    QJsonObject descriptions;
    for (auto it = aggregateDescriptions.cbegin(); it != aggregateDescriptions.cend(); ++it) {
        descriptions.insert(it.key(), it.value());
    }
    // An array of pairs keeps the order of the suggestions and allows a note to appear twice,
    // which an object keyed by note id would not.
    QJsonArray seeded;
    for (const auto &[noteId, reason] : suggestions) {
        seeded.append(QJsonObject{{QStringLiteral("noteId"), noteId}, {QStringLiteral("reason"), reason}});
    }
    object.insert(QStringLiteral("aggregateParents"), parents);
    object.insert(QStringLiteral("aggregateDescriptions"), descriptions);
    object.insert(QStringLiteral("suggestions"), seeded);
    return object;
}

std::optional<StoredFolder> StoredFolder::fromStorage(const QJsonObject &object)
{
    StoredFolder folder;
    folder.id = object.value(QStringLiteral("id")).toString();
    folder.ownerId = object.value(QStringLiteral("ownerId")).toString();
    // Only these two are required: the id is the key in the map, and the owner is needed for
    // isVisibleTo and people. Other missing values fall back to empty or zero.
    if (folder.id.isEmpty() || folder.ownerId.isEmpty()) {
        return std::nullopt;
    }
    folder.name = object.value(QStringLiteral("name")).toString();
    for (const auto &value : object.value(QStringLiteral("memberIds")).toArray()) {
        folder.memberIds.append(value.toString());
    }
    for (const auto &value : object.value(QStringLiteral("invites")).toArray()) {
        // The owner stands in as the inviter for an invitation that names none.
        if (auto invitation = Invitation::fromStorage(value, folder.ownerId)) {
            folder.invites.append(*invitation);
        }
    }
    // A missing time reads as 0, which puts the folder among the oldest in all().
    folder.updatedAt = object.value(QStringLiteral("updatedAt")).toInteger();
    folder.createdAt = object.value(QStringLiteral("createdAt")).toInteger();
    // Without the check, a missing key would set the optional to an empty id instead of leaving it
    // unset.
    if (object.value(QStringLiteral("motherNoteId")).isString()) {
        folder.motherNoteId = object.value(QStringLiteral("motherNoteId")).toString();
    }
    for (const auto &value : object.value(QStringLiteral("aggregateNoteIds")).toArray()) {
        folder.aggregateNoteIds.append(value.toString());
    }
    const QJsonObject parents = object.value(QStringLiteral("aggregateParents")).toObject();
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        folder.aggregateParents.insert(it.key(), it.value().toString());
    }
    const QJsonObject descriptions = object.value(QStringLiteral("aggregateDescriptions")).toObject();
    for (auto it = descriptions.begin(); it != descriptions.end(); ++it) {
        folder.aggregateDescriptions.insert(it.key(), it.value().toString());
    }
    for (const auto &value : object.value(QStringLiteral("suggestions")).toArray()) {
        const QJsonObject seeded = value.toObject();
        folder.suggestions.append({seeded.value(QStringLiteral("noteId")).toString(),
                                   seeded.value(QStringLiteral("reason")).toString()});
    }
    return folder;
}

StoredFolder *FolderStore::find(const QString &id)
{
    // std::map does not move its elements, so the pointer stays good while other folders are
    // inserted or removed.
    const auto it = m_folders.find(id);
    return it == m_folders.end() ? nullptr : &it->second;
}

const StoredFolder *FolderStore::find(const QString &id) const
{
    const auto it = m_folders.find(id);
    return it == m_folders.end() ? nullptr : &it->second;
}

std::vector<StoredFolder *> FolderStore::all()
{
    std::vector<StoredFolder *> folders;
    for (auto &[id, folder] : m_folders) {
        folders.push_back(&folder);
    }
    sortOldestFirst(folders);
    return folders;
}

std::vector<const StoredFolder *> FolderStore::all() const
{
    std::vector<const StoredFolder *> folders;
    for (const auto &[id, folder] : m_folders) {
        folders.push_back(&folder);
    }
    sortOldestFirst(folders);
    return folders;
}

void FolderStore::insert(StoredFolder folder)
{
    // The id is copied before the folder is moved, so the key does not depend on a moved-from
    // object. A folder with the same id is overwritten in place, and pointers to it then see the
    // new contents.
    const QString id = folder.id;
    m_folders.insert_or_assign(id, std::move(folder));
}

void FolderStore::remove(const QString &id)
{
    m_folders.erase(id);
}

QJsonArray FolderStore::toStorage() const
{
    QJsonArray folders;
    // Written in id order, not by age; all() sorts for itself, so the stored order does not
    // matter.
    for (const auto &[id, folder] : m_folders) {
        folders.append(folder.toStorage());
    }
    return folders;
}

bool FolderStore::loadStorage(const QJsonArray &folders)
{
    // Read into a separate map first, so that a false answer leaves the present folders untouched.
    std::map<QString, StoredFolder> loaded;
    for (const auto &value : folders) {
        auto folder = StoredFolder::fromStorage(value.toObject());
        if (!folder) {
            return false;
        }
        const QString id = folder->id;
        // When an id occurs twice, the later folder wins.
        loaded.insert_or_assign(id, std::move(*folder));
    }
    m_folders = std::move(loaded);
    return true;
}

} // namespace vxs
