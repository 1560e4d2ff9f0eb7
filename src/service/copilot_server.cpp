#include "service/copilot_server.h"

#include "platform/json.h"

namespace vx {

CopilotSession CopilotSession::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "sessionId"), json::required<QString>(object, "noteId"),
            json::optional<QString>(object, "projectId")};
}

QJsonObject CopilotSession::toJson() const
{
    QJsonObject object;
    json::put(object, "sessionId", sessionId);
    json::put(object, "noteId", noteId);
    json::put(object, "projectId", projectId);
    return object;
}

} // namespace vx
