#pragma once

#include "service/note_event.h"
#include "service/pending_invite.h"

#include <QCoro/QCoroTask>

#include <QList>

class QAbstractItemModel;

#include <functional>

namespace vx {

// The invitations the user has received.
class InvitesPort {
public:
    virtual ~InvitesPort() = default;

    // Told of each invitation that newly arrived over the live socket.
    std::function<void(const PendingInvite &)> onArrived;
    // Told whenever the pending invitations changed.
    std::function<void()> onChanged;

    virtual QCoro::Task<> load() = 0;
    // Acts on "invite.upsert" and "invite.removed" only.
    virtual void apply(const NoteEvent &event) = 0;
    // Accepts or declines; throws the service's APIError when it refused
    // (a 404 counts as answered).
    virtual QCoro::Task<> answer(PendingInvite invite, bool accept) = 0;
    // Sign-out: nothing pending or being answered, loads in flight dropped.
    virtual void reset() = 0;
    // Newest first.
    virtual QList<PendingInvite> pending() const = 0;
    // The invitations as the files pane lists them; none where nothing shows
    // them.
    virtual QAbstractItemModel *rows() = 0;
};

} // namespace vx
