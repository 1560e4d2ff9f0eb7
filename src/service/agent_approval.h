#pragma once

#include "platform/json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// One request of the assistant awaiting the owner's decision, identified by
// `id`.
struct AgentApproval {
    enum class Kind { command, spec };

    QString id;
    Kind kind = Kind::command;
    QString noteId;
    // The block of the sticky, when the request concerns one.
    std::optional<QString> blockId;
    QString text;
    qint64 createdAt = 0;

    static AgentApproval fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentApproval &) const = default;
};

QString rawValue(AgentApproval::Kind kind);
std::optional<AgentApproval::Kind> approvalKindFromRaw(const QString &raw);

// The answer listing the pending requests; the key is required.
struct ApprovalsResponse {
    QList<AgentApproval> approvals;

    static ApprovalsResponse fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ApprovalsResponse &) const = default;
};

} // namespace vx

namespace vx::json {

template <>
struct Codec<AgentApproval::Kind> {
    static std::optional<AgentApproval::Kind> read(const QJsonValue &value)
    {
        return value.isString() ? approvalKindFromRaw(value.toString()) : std::nullopt;
    }
    static QJsonValue write(AgentApproval::Kind value) { return rawValue(value); }
};

} // namespace vx::json
