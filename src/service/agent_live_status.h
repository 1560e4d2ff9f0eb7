#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vx {

// A project the assistant's executor knows.
struct AgentProject {
    QString name;
    // The service's project it is linked to.
    std::optional<QString> folderId;
    // Its directory on this computer.
    std::optional<QString> path;

    static AgentProject fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentProject &) const = default;
};

// A Claude Code session the executor runs for one task of a sticky.
struct AgentTaskSession {
    QString noteId;
    QString blockId;
    QString session;
    std::optional<QString> cwd;
    // As the executor words it.
    std::optional<QString> phase;

    static AgentTaskSession fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentTaskSession &) const = default;
};

// An MCP server the executor sees; its name is what the AI preferences list
// when the user switched it off.
struct AgentMCPServer {
    QString name;
    QString type;

    static AgentMCPServer fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentMCPServer &) const = default;
};

// The assistant's executor as the service last heard from it (GET
// "agent/status"). "online", "projects" and "sessions" are required; "mcp"
// and "version" may be absent or null. One malformed element fails the whole
// status.
struct AgentLiveStatus {
    // Asked for with the client's generic request: there is no facet of its own.
    static constexpr auto kPath = "agent/status";

    bool online = false;
    QList<AgentProject> projects;
    QList<AgentTaskSession> sessions;
    QList<AgentMCPServer> mcp;
    std::optional<QString> version;

    static AgentLiveStatus fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentLiveStatus &) const = default;

    // The servers the user may switch off: all but the application's and the
    // assistant's own, in order.
    QList<AgentMCPServer> switchableMCP() const;
};

// Asks the service for the executor's status now; throws APIError.
using AgentStatusFetch = std::function<QCoro::Task<AgentLiveStatus>()>;

} // namespace vx
