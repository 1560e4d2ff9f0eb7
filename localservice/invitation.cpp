/*
 * Reads and writes pending invitations as JSON and finds or removes them in a caller's list by
 * address.
 */
#include "invitation.h"

#include <QJsonValue>

#include <algorithm>

namespace vxs {

QJsonObject Invitation::toStorage() const
{
    return QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("inviterId"), inviterId},
        {QStringLiteral("createdAt"), createdAt}};
}

std::optional<Invitation> Invitation::fromStorage(const QJsonValue &value, const QString &fallbackInviter)
{
    // A bare address gets the fallback inviter and the time 0. An empty string falls through,
    // reads as an empty object and is refused below for its empty address.
    if (value.isString() && !value.toString().isEmpty()) {
        return Invitation{value.toString(), fallbackInviter, 0};
    }
    const QJsonObject object = value.toObject();
    Invitation invitation{object.value(QStringLiteral("email")).toString(),
        object.value(QStringLiteral("inviterId")).toString(fallbackInviter),
        object.value(QStringLiteral("createdAt")).toInteger()};
    if (invitation.email.isEmpty()) {
        return std::nullopt;
    }
    return invitation;
}

const Invitation *findInvitation(const QList<Invitation> &invitations, const QString &email)
{
    const auto found = std::find_if(invitations.cbegin(), invitations.cend(), [&email](const Invitation &invitation) {
        return invitation.email.compare(email, Qt::CaseInsensitive) == 0;
    });
    // Points into the caller's list, so it must not be used after that list changes.
    return found == invitations.cend() ? nullptr : &*found;
}

bool removeInvitation(QList<Invitation> &invitations, const QString &email)
{
    // Removes every match, so two entries that differ only in case both go.
    return invitations.removeIf([&email](const Invitation &invitation) {
        return invitation.email.compare(email, Qt::CaseInsensitive) == 0;
    }) > 0;
}

} // namespace vxs
