/*
 * Reads and writes the executor's status and the projects, sessions and MCP servers nested in it.
 * AgentLiveStatus drives the decoding and hands each list element to that element's own fromJson,
 * while toJson mirrors the same keys. The status also filters its server list down to those the
 * user may switch.
 */
#include "service/agent_live_status.h"

#include "platform/json.h"
#include "service/ai_prefs.h"

namespace vx {

AgentProject AgentProject::fromJson(const QJsonObject &object)
{
    // The values fill the struct by position, so their order must follow the member order in the
    // header; swapping folderId and path would still compile.
    return {json::required<QString>(object, "name"), json::optional<QString>(object, "folderId"),
            json::optional<QString>(object, "path")};
}

QJsonObject AgentProject::toJson() const
{
    QJsonObject object;
    json::put(object, "name", name);
    json::put(object, "folderId", folderId);
    json::put(object, "path", path);
    return object;
}

AgentTaskSession AgentTaskSession::fromJson(const QJsonObject &object)
{
    // Five positional values again: noteId, blockId and session are all plain strings, so a mix-up
    // here would go unnoticed by the compiler.
    return {json::required<QString>(object, "noteId"), json::required<QString>(object, "blockId"),
            json::required<QString>(object, "session"), json::optional<QString>(object, "cwd"),
            json::optional<QString>(object, "phase")};
}

QJsonObject AgentTaskSession::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "blockId", blockId);
    json::put(object, "session", session);
    json::put(object, "cwd", cwd);
    json::put(object, "phase", phase);
    return object;
}

AgentMCPServer AgentMCPServer::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "name"), json::required<QString>(object, "type")};
}

QJsonObject AgentMCPServer::toJson() const
{
    QJsonObject object;
    json::put(object, "name", name);
    json::put(object, "type", type);
    return object;
}

AgentLiveStatus AgentLiveStatus::fromJson(const QJsonObject &object)
{
    AgentLiveStatus status;
    status.online = json::required<bool>(object, "online");
    status.projects = json::requiredList<AgentProject>(object, "projects");
    status.sessions = json::requiredList<AgentTaskSession>(object, "sessions");
    // An absent or null list becomes an empty one, so after decoding the two cases can no longer
    // be told apart.
    status.mcp = json::optionalList<AgentMCPServer>(object, "mcp").value_or(QList<AgentMCPServer>{});
    status.version = json::optional<QString>(object, "version");
    return status;
}

QJsonObject AgentLiveStatus::toJson() const
{
    QJsonObject object;
    json::put(object, "online", online);
    json::putList(object, "projects", projects);
    json::putList(object, "sessions", sessions);
    json::putList(object, "mcp", mcp);
    json::put(object, "version", version);
    return object;
}

QList<AgentMCPServer> AgentLiveStatus::switchableMCP() const
{
    QList<AgentMCPServer> servers;
    for (const AgentMCPServer &server : mcp) {
        // Ownership is decided by name alone; the type plays no part.
        if (!AIPrefs::isOwnServer(server.name)) {
            servers.append(server);
        }
    }
    return servers;
}

} // namespace vx
