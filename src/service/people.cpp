#include "service/people.h"

#include "platform/json.h"

#include <QHashFunctions>

namespace vx {

Member Member::fromJson(const QJsonObject &object)
{
    Member member;
    member.userId = json::required<QString>(object, "userId");
    member.name = json::required<QString>(object, "name");
    member.email = json::required<QString>(object, "email");
    member.avatarUrl = json::optional<QString>(object, "avatarUrl");
    member.role = json::required<QString>(object, "role");
    return member;
}

QJsonObject Member::toJson() const
{
    QJsonObject object;
    json::put(object, "userId", userId);
    json::put(object, "name", name);
    json::put(object, "email", email);
    json::put(object, "avatarUrl", avatarUrl);
    json::put(object, "role", role);
    return object;
}

User User::fromJson(const QJsonObject &object)
{
    User user;
    user.id = json::required<QString>(object, "id");
    user.email = json::required<QString>(object, "email");
    user.name = json::required<QString>(object, "name");
    user.avatarUrl = json::optional<QString>(object, "avatarUrl");
    return user;
}

QJsonObject User::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "email", email);
    json::put(object, "name", name);
    json::put(object, "avatarUrl", avatarUrl);
    return object;
}

Creator Creator::fromJson(const QJsonObject &object)
{
    Creator creator;
    creator.userId = json::required<QString>(object, "userId");
    creator.name = json::required<QString>(object, "name");
    creator.avatarUrl = json::optional<QString>(object, "avatarUrl");
    return creator;
}

QJsonObject Creator::toJson() const
{
    QJsonObject object;
    json::put(object, "userId", userId);
    json::put(object, "name", name);
    json::put(object, "avatarUrl", avatarUrl);
    return object;
}

size_t qHash(const Member &member, size_t seed)
{
    return qHashMulti(seed, member.userId, member.name, member.email, member.avatarUrl.value_or(QString()),
                      member.avatarUrl.has_value(), member.role);
}

size_t qHash(const Creator &creator, size_t seed)
{
    return qHashMulti(seed, creator.userId, creator.name, creator.avatarUrl.value_or(QString()),
                      creator.avatarUrl.has_value());
}

} // namespace vx
