#pragma once

#include <QJsonObject>

#include <optional>

namespace vx {

// The user's assistant executor as the service last heard from it.
struct AgentStatus {
    bool online = false;
    // Milliseconds since 1970.
    std::optional<qint64> lastSeenAt;

    static AgentStatus fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentStatus &) const = default;
};

// The account's connections; `agent` is absent when the user has no executor.
struct Connections {
    std::optional<AgentStatus> agent;

    static Connections fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const Connections &) const = default;
};

} // namespace vx
