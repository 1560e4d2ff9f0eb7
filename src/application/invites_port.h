#pragma once

#include "service/note_event.h"
#include "service/pending_invite.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// The invitations the user has received.
class InvitesPort {
public:
    virtual ~InvitesPort() = default;

    // Told of each invitation that newly arrived over the live socket.
    std::function<void(const PendingInvite &)> onArrived;

    virtual QCoro::Task<> load() = 0;
    // Acts on "invite.upsert" and "invite.removed" only.
    virtual void apply(const NoteEvent &event, bool notify) = 0;
    // Sign-out: nothing pending or being answered, loads in flight dropped.
    virtual void reset() = 0;
};

} // namespace vx
