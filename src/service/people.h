#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The people the service names in its records: members of a note or folder,
// the signed-in user and the creator of a note.
namespace vx::json {
class ObjectView;
class Writer;
} // namespace vx::json

namespace vx {

// One member of a note or folder; "owner" in `role` marks the owner.
struct Member {
    QString userId;
    QString name;
    QString email;
    std::optional<QString> avatarUrl;
    QString role;

    static Member fromJson(const QJsonObject &object);
    static Member fromJson(const json::ObjectView &object);
    QJsonObject toJson() const;
    // The fields of toJson, streamed into an open object.
    void writeFields(json::Writer &writer) const;
    bool operator==(const Member &) const = default;
};

// The signed-in user, as the service reports it for the current session.
struct User {
    QString id;
    QString email;
    QString name;
    std::optional<QString> avatarUrl;

    static User fromJson(const QJsonObject &object);
    static User fromJson(const json::ObjectView &object);
    QJsonObject toJson() const;
    // The fields of toJson, streamed into an open object.
    void writeFields(json::Writer &writer) const;
    bool operator==(const User &) const = default;
};

// Who created a note.
struct Creator {
    QString userId;
    QString name;
    std::optional<QString> avatarUrl;

    static Creator fromJson(const QJsonObject &object);
    static Creator fromJson(const json::ObjectView &object);
    QJsonObject toJson() const;
    // The fields of toJson, streamed into an open object.
    void writeFields(json::Writer &writer) const;
    bool operator==(const Creator &) const = default;
};

size_t qHash(const Member &member, size_t seed = 0);
size_t qHash(const Creator &creator, size_t seed = 0);

} // namespace vx
