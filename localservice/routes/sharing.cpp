/*
 * Adds invitations to and removes people from something shared, for its owner only. Both functions
 * return a pair: a reply when the request is refused, or the time of the change when it took
 * effect.
 */
#include "routes/sharing.h"

#include "accounts.h"
#include "body_reader.h"
#include "router.h"
#include "service_state.h"

namespace vxs {

SharingChange inviteToShare(const RouteContext &context, const Accounts &accounts, Sharing sharing,
    const std::function<bool(const QString &userId)> &hasAccess)
{
    if (sharing.ownerId != context.user().id) {
        return {forbidden(QStringLiteral("only the owner invites")), std::nullopt};
    }
    BodyReader reader(context.request.body);
    const auto email = reader.text("email", true);
    if (!reader.ok()) {
        return {invalidBody(reader.error()), std::nullopt};
    }
    const QString address = email->trimmed();
    if (!address.contains(QLatin1Char('@'))) {
        return {Reply::error(400, QStringLiteral("invalid_email"), QStringLiteral("not an e-mail address")),
            std::nullopt};
    }
    const Account *invitee = accounts.byEmail(address);
    // Someone who already has access or an open invitation gets an empty result, with neither
    // reply nor time, so inviting twice is no error and adds no second entry.
    if ((invitee && hasAccess(invitee->id)) || findInvitation(sharing.invites, address)) {
        return {};
    }
    const qint64 now = nowMillis();
    sharing.invites.append(Invitation{address, context.user().id, now});
    return {std::nullopt, now};
}

SharingChange removeFromShare(const RouteContext &context, Sharing sharing)
{
    if (sharing.ownerId != context.user().id) {
        return {forbidden(QStringLiteral("only the owner removes members")), std::nullopt};
    }
    const QString &who = context.param(1);
    // The parameter may name a member or an invitation. Invitations are tried only when no member
    // matched, so one call never removes both.
    if (sharing.memberIds.removeAll(who) == 0 && !removeInvitation(sharing.invites, who)) {
        return {notFound(QStringLiteral("no such member or invitation")), std::nullopt};
    }
    return {std::nullopt, nowMillis()};
}

} // namespace vxs
