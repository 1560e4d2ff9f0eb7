#pragma once

#include "invitation.h"
#include "service_request.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace vxs {

class Accounts;
struct RouteContext;

// Who shares a note or a folder: its owner, its members and the addresses
// invited to it.
struct Sharing {
    const QString &ownerId;
    QStringList &memberIds;
    QList<Invitation> &invites;
};

// The outcome of an owner's change to who shares an item: the error to
// answer, or none; `changedAt` is set when the lists changed.
struct SharingChange {
    std::optional<Reply> error;
    std::optional<qint64> changedAt;
};

// Invites the address of the body {"email"} unless its account already has
// access to the item or the address is already invited. Only the owner
// invites.
SharingChange inviteToShare(const RouteContext &context, const Accounts &accounts, Sharing sharing,
    const std::function<bool(const QString &userId)> &hasAccess);

// Removes the member or the invited address named by the route's second
// parameter. Only the owner removes.
SharingChange removeFromShare(const RouteContext &context, Sharing sharing);

} // namespace vxs
