/*
 * Reads and writes a shared folder in two JSON forms: a whole QJsonObject and the streaming view
 * and writer. The public overloads only choose the form; one reader template and one writer
 * template hold the field list, so both forms follow the same rules. A new field belongs in both
 * templates.
 */
#include "service/folder.h"

#include "platform/json.h"
#include "platform/json_stream.h"

namespace vx {

namespace {

template <typename Object>
Folder readFolder(const Object &object)
{
    Folder folder;
    folder.id = json::required<QString>(object, "id");
    folder.name = json::required<QString>(object, "name");
    folder.ownerId = json::required<QString>(object, "ownerId");
    folder.role = json::required<QString>(object, "role");
    // An absent member list fails the read, unlike the absent `aggregateNoteIds` below, which
    // becomes an empty list.
    folder.members = json::requiredList<Member>(object, "members");
    folder.invites = json::required<QStringList>(object, "invites");
    folder.updatedAt = json::required<qint64>(object, "updatedAt");
    folder.description = json::optional<QString>(object, "description");
    folder.motherNoteId = json::optional<QString>(object, "motherNoteId");
    // Without this field the project's sticky counts as not readable, even when `motherNoteId` is
    // set.
    folder.motherReadable = json::defaulted<bool>(object, "motherReadable", false);
    folder.mapNoteId = json::optional<QString>(object, "mapNoteId");
    folder.aggregateNoteIds = json::defaulted<QStringList>(object, "aggregateNoteIds", {});
    return folder;
}

template <typename Sink>
void writeFolder(const Folder &folder, Sink &sink)
{
    // In the streamed form the fields come out in the order of these calls; a QJsonObject sorts
    // its keys itself.
    json::put(sink, "id", folder.id);
    json::put(sink, "name", folder.name);
    json::put(sink, "ownerId", folder.ownerId);
    json::put(sink, "role", folder.role);
    json::putList(sink, "members", folder.members);
    json::put(sink, "invites", folder.invites);
    json::put(sink, "updatedAt", folder.updatedAt);
    json::put(sink, "description", folder.description);
    json::put(sink, "motherNoteId", folder.motherNoteId);
    json::put(sink, "motherReadable", folder.motherReadable);
    json::put(sink, "mapNoteId", folder.mapNoteId);
    json::put(sink, "aggregateNoteIds", folder.aggregateNoteIds);
}

} // namespace

Folder Folder::fromJson(const QJsonObject &object)
{
    return readFolder(object);
}

Folder Folder::fromJson(const json::ObjectView &object)
{
    return readFolder(object);
}

QJsonObject Folder::toJson() const
{
    QJsonObject object;
    writeFolder(*this, object);
    return object;
}

void Folder::writeFields(json::Writer &writer) const
{
    writeFolder(*this, writer);
}

} // namespace vx
