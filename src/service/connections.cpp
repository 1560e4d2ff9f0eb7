/*
 * Converts the connections and the agent status they hold to and from JSON, the outer record
 * leaving the inner one to its own functions. An agent status must have "online", while
 * "lastSeenAt" is optional.
 */
#include "service/connections.h"

#include "platform/json.h"

namespace vx {

AgentStatus AgentStatus::fromJson(const QJsonObject &object)
{
    return {json::required<bool>(object, "online"), json::optional<qint64>(object, "lastSeenAt")};
}

QJsonObject AgentStatus::toJson() const
{
    QJsonObject object;
    json::put(object, "online", online);
    json::put(object, "lastSeenAt", lastSeenAt);
    return object;
}

Connections Connections::fromJson(const QJsonObject &object)
{
    return {json::optionalRecord<AgentStatus>(object, "agent")};
}

QJsonObject Connections::toJson() const
{
    QJsonObject object;
    json::putRecord(object, "agent", agent);
    return object;
}

} // namespace vx
