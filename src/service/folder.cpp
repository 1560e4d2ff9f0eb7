#include "service/folder.h"

#include "platform/json.h"

namespace vx {

Folder Folder::fromJson(const QJsonObject &object)
{
    Folder folder;
    folder.id = json::required<QString>(object, "id");
    folder.name = json::required<QString>(object, "name");
    folder.ownerId = json::required<QString>(object, "ownerId");
    folder.role = json::required<QString>(object, "role");
    folder.members = json::requiredList<Member>(object, "members");
    folder.invites = json::required<QStringList>(object, "invites");
    folder.updatedAt = json::required<qint64>(object, "updatedAt");
    folder.description = json::optional<QString>(object, "description");
    folder.motherNoteId = json::optional<QString>(object, "motherNoteId");
    folder.motherReadable = json::defaulted<bool>(object, "motherReadable", false);
    folder.mapNoteId = json::optional<QString>(object, "mapNoteId");
    folder.aggregateNoteIds = json::defaulted<QStringList>(object, "aggregateNoteIds", {});
    return folder;
}

QJsonObject Folder::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "name", name);
    json::put(object, "ownerId", ownerId);
    json::put(object, "role", role);
    json::putList(object, "members", members);
    json::put(object, "invites", invites);
    json::put(object, "updatedAt", updatedAt);
    json::put(object, "description", description);
    json::put(object, "motherNoteId", motherNoteId);
    json::put(object, "motherReadable", motherReadable);
    json::put(object, "mapNoteId", mapNoteId);
    json::put(object, "aggregateNoteIds", aggregateNoteIds);
    return object;
}

} // namespace vx
