#pragma once

#include "assistant/approvals_store.h"
#include "service/agent_approval.h"
#include "service/note_event.h"

#include <QCoro/QCoroTask>

#include <QList>

#include <functional>
#include <optional>

namespace vx {

// The assistant's requests awaiting the owner, with their notifications.
class ApprovalsPort {
public:
    virtual ~ApprovalsPort() = default;

    // Told of each approval seen for the first time.
    std::function<void(const AgentApproval &)> onArrived;
    // An approval answered from its notification (id, approve).
    std::function<void(const QString &id, bool approve)> onDecision;
    // Told whenever the pending requests changed.
    std::function<void()> onChanged;

    virtual QCoro::Task<> load() = 0;
    // Acts on "approvals" only.
    virtual void apply(const NoteEvent &event) = 0;
    // Sign-out: withdraws the notifications of every pending approval, drops
    // the reload in progress and forgets everything.
    virtual void reset() = 0;
    // Registers the notification actions; their answers reach onDecision.
    virtual void installNotifier() = 0;
    virtual void notify(const AgentApproval &approval) = 0;
    // Takes the request's notification off the desktop.
    virtual void withdraw(const QString &id) = 0;
    // Decides on the service's current list (the owner's check first, for
    // an approval).
    virtual QCoro::Task<ApprovalOutcome> decide(QString id, bool approve) = 0;
    // The message of the last decision the service refused, forgotten as it
    // is taken.
    virtual std::optional<QString> takeFailure() = 0;
    // In the service's order.
    virtual QList<AgentApproval> pending() const = 0;
};

} // namespace vx
