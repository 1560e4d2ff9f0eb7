#pragma once

#include "service/agent_approval.h"
#include "service/note_event.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// The assistant's requests awaiting the owner, with their notifications.
class ApprovalsPort {
public:
    virtual ~ApprovalsPort() = default;

    // Told of each approval seen for the first time.
    std::function<void(const AgentApproval &)> onArrived;
    // An approval answered from its notification (id, approve).
    std::function<void(const QString &id, bool approve)> onDecision;

    virtual QCoro::Task<> load() = 0;
    // Acts on "approvals" only.
    virtual void apply(const NoteEvent &event) = 0;
    // Sign-out: withdraws the notifications of every pending approval, drops
    // the reload in progress and forgets everything.
    virtual void reset() = 0;
    // Registers the notification actions; their answers reach onDecision.
    virtual void installNotifier() = 0;
    virtual void notify(const AgentApproval &approval) = 0;
    virtual QCoro::Task<> decide(QString id, bool approve) = 0;
};

} // namespace vx
