#pragma once

#include "service/pending_invite.h"
#include "service/record_enums.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// The signed-in user's pending invitations. Every call throws APIError.
class InvitesAPI {
public:
    virtual ~InvitesAPI() = default;

    virtual QCoro::Task<QList<PendingInvite>> invites() = 0;
    virtual QCoro::Task<> answerInvite(InviteKind kind, QString id, bool accept) = 0;
};

} // namespace vx
