/*
 * Converts a peer to and from a JSON object and derives a cursor colour by hashing a string onto a
 * fixed palette.
 */
#include "service/peer.h"

#include "platform/json.h"

#include <array>

namespace vx {

namespace {

// Length and order both decide the result: changing either gives existing ids other colours.
constexpr std::array<const char *, 8> kCursorColors{
    "#B4441B", "#1F5FBF", "#1E7A4F", "#7B3FB8", "#B8325A", "#13707F", "#8A5A00", "#4A47B8"};

} // namespace

Peer Peer::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "name"), json::required<QString>(object, "color")};
}

QJsonObject Peer::toJson() const
{
    QJsonObject object;
    json::put(object, "name", name);
    json::put(object, "color", color);
    return object;
}

QString Peer::cursorColor(const QString &stableId)
{
    // djb2 over the Unicode scalars, wrapping at 32 bits.
    quint32 hash = 5381;
    for (const char32_t scalar : stableId.toUcs4()) {
        hash = hash * 33 + static_cast<quint32>(scalar);
    }
    // For "a" the hash is 5381 * 33 + 97 = 177670, and 177670 % 8 = 6 picks "#8A5A00".
    return QString::fromLatin1(kCursorColors.at(hash % kCursorColors.size()));
}

} // namespace vx
