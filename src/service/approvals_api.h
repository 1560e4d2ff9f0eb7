#pragma once

#include "service/agent_approval.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace vx {

// The assistant's requests awaiting the owner's decision. Throws APIError.
class ApprovalsAPI {
public:
    virtual ~ApprovalsAPI() = default;

    // The pending requests, in the service's order.
    virtual QCoro::Task<QList<AgentApproval>> approvals() = 0;
    // Approves or denies the request; the answer's body is ignored.
    virtual QCoro::Task<> decideApproval(QString id, bool approve) = 0;
};

} // namespace vx
