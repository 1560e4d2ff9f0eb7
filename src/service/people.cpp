/*
 * Reads and writes three records about people as JSON, each through a pair of private templates,
 * one per direction. The public functions only choose the source or target: a QJsonObject or a
 * json::ObjectView to read from, a QJsonObject or a json::Writer to write to. This keeps the tree
 * form and the streamed form on the same keys. Two of the records can also be hashed.
 */
#include "service/people.h"

#include "platform/json.h"
#include "platform/json_stream.h"

#include <QHashFunctions>

namespace vx {

namespace {

// The same reading code compiles for both object types, so the two fromJson overloads accept the
// same fields. A required field that cannot be decoded throws, and no half-filled member gets out.
template <typename Object>
Member readMember(const Object &object)
{
    Member member;
    member.userId = json::required<QString>(object, "userId");
    member.name = json::required<QString>(object, "name");
    member.email = json::required<QString>(object, "email");
    member.avatarUrl = json::optional<QString>(object, "avatarUrl");
    member.role = json::required<QString>(object, "role");
    return member;
}

// A field added here must also be added to readMember, or it is lost when the record is read back.
template <typename Sink>
void writeMember(const Member &member, Sink &sink)
{
    json::put(sink, "userId", member.userId);
    json::put(sink, "name", member.name);
    json::put(sink, "email", member.email);
    json::put(sink, "avatarUrl", member.avatarUrl);
    json::put(sink, "role", member.role);
}

} // namespace

Member Member::fromJson(const QJsonObject &object)
{
    return readMember(object);
}

Member Member::fromJson(const json::ObjectView &object)
{
    return readMember(object);
}

QJsonObject Member::toJson() const
{
    QJsonObject object;
    writeMember(*this, object);
    return object;
}

// Emits the fields alone, without starting or ending an object, so the caller can place its own
// keys beside them.
void Member::writeFields(json::Writer &writer) const
{
    writeMember(*this, writer);
}

namespace {

template <typename Object>
User readUser(const Object &object)
{
    User user;
    // The key is "id" here, while members and creators use "userId" for theirs.
    user.id = json::required<QString>(object, "id");
    user.email = json::required<QString>(object, "email");
    user.name = json::required<QString>(object, "name");
    user.avatarUrl = json::optional<QString>(object, "avatarUrl");
    return user;
}

template <typename Sink>
void writeUser(const User &user, Sink &sink)
{
    json::put(sink, "id", user.id);
    json::put(sink, "email", user.email);
    json::put(sink, "name", user.name);
    json::put(sink, "avatarUrl", user.avatarUrl);
}

} // namespace

User User::fromJson(const QJsonObject &object)
{
    return readUser(object);
}

User User::fromJson(const json::ObjectView &object)
{
    return readUser(object);
}

QJsonObject User::toJson() const
{
    QJsonObject object;
    writeUser(*this, object);
    return object;
}

void User::writeFields(json::Writer &writer) const
{
    writeUser(*this, writer);
}

namespace {

template <typename Object>
Creator readCreator(const Object &object)
{
    Creator creator;
    creator.userId = json::required<QString>(object, "userId");
    creator.name = json::required<QString>(object, "name");
    creator.avatarUrl = json::optional<QString>(object, "avatarUrl");
    return creator;
}

template <typename Sink>
void writeCreator(const Creator &creator, Sink &sink)
{
    json::put(sink, "userId", creator.userId);
    json::put(sink, "name", creator.name);
    json::put(sink, "avatarUrl", creator.avatarUrl);
}

} // namespace

Creator Creator::fromJson(const QJsonObject &object)
{
    return readCreator(object);
}

Creator Creator::fromJson(const json::ObjectView &object)
{
    return readCreator(object);
}

QJsonObject Creator::toJson() const
{
    QJsonObject object;
    writeCreator(*this, object);
    return object;
}

void Creator::writeFields(json::Writer &writer) const
{
    writeCreator(*this, writer);
}

size_t qHash(const Member &member, size_t seed)
{
    // An absent avatar hashes as an empty string, so has_value() is mixed in as well: equality
    // tells an absent URL from an empty one, and the hash then does too.
    return qHashMulti(seed, member.userId, member.name, member.email, member.avatarUrl.value_or(QString()),
                      member.avatarUrl.has_value(), member.role);
}

// Uses the same pairing of avatar text and presence as the Member hash.
size_t qHash(const Creator &creator, size_t seed)
{
    return qHashMulti(seed, creator.userId, creator.name, creator.avatarUrl.value_or(QString()),
                      creator.avatarUrl.has_value());
}

} // namespace vx
