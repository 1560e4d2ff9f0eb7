/*
 * Decodes and encodes a pending invitation, works out the title to show for it and hashes it.
 * Decoding is strict: one bad field throws and no invitation results.
 */
#include "service/pending_invite.h"

#include "platform/json.h"
#include "service/unicode_text.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace vx {

PendingInvite PendingInvite::fromJson(const QJsonObject &object)
{
    PendingInvite invite;
    invite.kind = json::required<InviteKind>(object, "kind");
    invite.id = json::required<QString>(object, "id");
    invite.title = json::required<QString>(object, "title");
    invite.inviterName = json::required<QString>(object, "inviterName");
    invite.createdAt = json::required<qint64>(object, "createdAt");
    return invite;
}

QJsonObject PendingInvite::toJson() const
{
    QJsonObject object;
    json::put(object, "kind", kind);
    json::put(object, "id", id);
    json::put(object, "title", title);
    json::put(object, "inviterName", inviterName);
    json::put(object, "createdAt", createdAt);
    return object;
}

QString PendingInvite::displayTitle() const
{
    // A view into `title`, so nothing is copied until toString() below makes the returned string
    // independent of this object.
    const QStringView trimmed = text::trimmedWhiteSpace(title);
    if (trimmed.isEmpty()) {
        return QCoreApplication::translate("vx::PendingInvite", "Sem título",
                                           "Invite to a note or folder without a title");
    }
    return trimmed.toString();
}

size_t qHash(const PendingInvite::Key &key, size_t seed)
{
    // Covers the two fields that Key compares, so equal keys hash alike; a note and a folder
    // sharing an id remain distinct keys.
    return qHashMulti(seed, static_cast<int>(key.kind), key.id);
}

// Hashes the whole record, unlike the Key overload: a changed title changes this hash but not the
// key's.
size_t qHash(const PendingInvite &invite, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(invite.kind), invite.id, invite.title, invite.inviterName,
                      invite.createdAt);
}

} // namespace vx
