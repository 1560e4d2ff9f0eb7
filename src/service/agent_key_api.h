#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// A fresh key for the assistant's executor. The key is a credential: it is
// handed to the caller and neither kept nor logged. Throws APIError.
class AgentKeyAPI {
public:
    virtual ~AgentKeyAPI() = default;

    virtual QCoro::Task<QString> newAgentKey() = 0;
};

} // namespace vx
