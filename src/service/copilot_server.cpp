#include "service/copilot_server.h"

#include "platform/json.h"
#include "service/record_id.h"

#include <array>

namespace vx {

namespace {

constexpr std::array<std::pair<CopilotCard::Kind, const char *>, 5> kCardKinds{{
    {CopilotCard::Kind::ideia, "ideia"},
    {CopilotCard::Kind::combinado, "combinado"},
    {CopilotCard::Kind::pergunta, "pergunta"},
    {CopilotCard::Kind::tarefa, "tarefa"},
    {CopilotCard::Kind::atencao, "atencao"},
}};

constexpr std::array<std::pair<CopilotAction, const char *>, 6> kActions{{
    {CopilotAction::autoTurn, "auto"},
    {CopilotAction::assist, "assist"},
    {CopilotAction::say, "say"},
    {CopilotAction::questions, "questions"},
    {CopilotAction::recap, "recap"},
    {CopilotAction::ask, "ask"},
}};

template <typename Value, size_t N>
QString rawOf(const std::array<std::pair<Value, const char *>, N> &table, Value value)
{
    for (const auto &[candidate, raw] : table) {
        if (candidate == value) {
            return QString::fromLatin1(raw);
        }
    }
    return {};
}

template <typename Value, size_t N>
std::optional<Value> valueOf(const std::array<std::pair<Value, const char *>, N> &table, const QString &raw)
{
    for (const auto &[candidate, name] : table) {
        if (raw == QLatin1String(name)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

QString rawValue(CopilotCard::Kind kind)
{
    return rawOf(kCardKinds, kind);
}

std::optional<CopilotCard::Kind> copilotCardKindFromRaw(const QString &raw)
{
    return valueOf(kCardKinds, raw);
}

QString rawValue(CopilotAction action)
{
    return rawOf(kActions, action);
}

std::optional<CopilotAction> copilotActionFromRaw(const QString &raw)
{
    return valueOf(kActions, raw);
}

CopilotSession CopilotSession::fromJson(const QJsonObject &object)
{
    CopilotSession session{json::required<QString>(object, "sessionId"), json::required<QString>(object, "noteId"),
                           json::optional<QString>(object, "projectId")};
    if (!isRecordID(session.sessionId)) {
        json::fail("sessionId", "is not an id");
    }
    return session;
}

QJsonObject CopilotSession::toJson() const
{
    QJsonObject object;
    json::put(object, "sessionId", sessionId);
    json::put(object, "noteId", noteId);
    json::put(object, "projectId", projectId);
    return object;
}

CopilotCard::Ref CopilotCard::Ref::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "noteId"), json::required<QString>(object, "title")};
}

QJsonObject CopilotCard::Ref::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "title", title);
    return object;
}

CopilotCard CopilotCard::fromJson(const QJsonObject &object)
{
    CopilotCard card;
    card.id = json::required<QString>(object, "id");
    const auto kind = copilotCardKindFromRaw(json::required<QString>(object, "type"));
    if (!kind) {
        json::fail("type", "is not a card kind");
    }
    card.type = *kind;
    card.text = json::required<QString>(object, "text");
    card.atMs = json::optional<qint64>(object, "atMs");
    card.refs = json::requiredList<Ref>(object, "refs");
    card.task = json::optional<bool>(object, "task");
    return card;
}

QJsonObject CopilotCard::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "type", rawValue(type));
    json::put(object, "text", text);
    json::put(object, "atMs", atMs);
    json::putList(object, "refs", refs);
    json::put(object, "task", task);
    return object;
}

QJsonObject CopilotTurn::ShownCard::toJson() const
{
    QJsonObject object;
    json::put(object, "type", type);
    json::put(object, "text", text);
    return object;
}

QJsonObject CopilotTurn::toJson() const
{
    QJsonObject object;
    json::put(object, "segments", segments);
    json::put(object, "action", rawValue(action));
    json::put(object, "question", question);
    json::put(object, "screenshotKey", screenshotKey);
    json::putList(object, "cards", cards);
    return object;
}

} // namespace vx
