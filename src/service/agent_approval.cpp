/*
 * Converts approval records, and the list that carries them, between JSON and C++ structs. One
 * table pairs each kind with its wire text and serves both directions. The Codec in the header
 * calls the two lookups built on it, so fromJson and toJson can treat the kind like a plain field.
 */
#include "service/agent_approval.h"

#include "platform/enum_table.h"

namespace vx {

namespace {

// A new kind needs a row here and a larger array size; without a row its wire text yields no
// value.
constexpr EnumTable<AgentApproval::Kind, 2> kApprovalKinds{{
    {AgentApproval::Kind::command, QLatin1StringView("command")},
    {AgentApproval::Kind::spec, QLatin1StringView("spec")},
}};

} // namespace

QString rawValue(AgentApproval::Kind kind)
{
    return nameIn(kApprovalKinds, kind);
}

std::optional<AgentApproval::Kind> approvalKindFromRaw(const QString &raw)
{
    return valueIn(kApprovalKinds, raw);
}

AgentApproval AgentApproval::fromJson(const QJsonObject &object)
{
    AgentApproval approval;
    approval.id = json::required<QString>(object, "id");
    // An unknown text is not turned into the default kind: the Codec yields no value for it.
    approval.kind = json::required<Kind>(object, "kind");
    approval.noteId = json::required<QString>(object, "noteId");
    approval.blockId = json::optional<QString>(object, "blockId");
    approval.text = json::required<QString>(object, "text");
    approval.createdAt = json::required<qint64>(object, "createdAt");
    return approval;
}

QJsonObject AgentApproval::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "kind", kind);
    json::put(object, "noteId", noteId);
    json::put(object, "blockId", blockId);
    json::put(object, "text", text);
    json::put(object, "createdAt", createdAt);
    return object;
}

ApprovalsResponse ApprovalsResponse::fromJson(const QJsonObject &object)
{
    return {json::requiredList<AgentApproval>(object, "approvals")};
}

QJsonObject ApprovalsResponse::toJson() const
{
    QJsonObject object;
    json::putList(object, "approvals", approvals);
    return object;
}

} // namespace vx
