#pragma once

#include "service/people.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx::json {
class ObjectView;
class Writer;
} // namespace vx::json

namespace vx {

// A shared folder, shown to users as a project.
struct Folder {
    QString id;
    QString name;
    QString ownerId;
    // The signed-in user's role; "owner" marks the owner.
    QString role;
    QList<Member> members;
    // Pending invitations, each the invited e-mail address.
    QStringList invites;
    qint64 updatedAt = 0;
    std::optional<QString> description;
    // The project's own sticky.
    std::optional<QString> motherNoteId;
    bool motherReadable = false;
    std::optional<QString> mapNoteId;
    QStringList aggregateNoteIds;

    static Folder fromJson(const QJsonObject &object);
    static Folder fromJson(const json::ObjectView &object);
    QJsonObject toJson() const;
    // The fields of toJson, streamed into an open object.
    void writeFields(json::Writer &writer) const;
    bool operator==(const Folder &) const = default;
};

} // namespace vx
