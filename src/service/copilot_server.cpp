/*
 * Converts copilot sessions, cards and turns between structs and JSON. Two constant tables pair
 * enum values with their wire texts, and the rawValue and FromRaw functions look them up in either
 * direction. Decoding a session or card fails on a missing required key or a bad value. Turns and
 * the cards shown in them are only written here, not read.
 */
#include "service/copilot_server.h"

#include "platform/enum_table.h"
#include "platform/json.h"
#include "service/record_id.h"

namespace vx {

namespace {

// The 5 is the number of rows, so adding a kind means adding its row and raising the count.
constexpr EnumTable<CopilotCard::Kind, 5> kCardKinds{{
    {CopilotCard::Kind::ideia, QLatin1StringView("ideia")},
    {CopilotCard::Kind::combinado, QLatin1StringView("combinado")},
    {CopilotCard::Kind::pergunta, QLatin1StringView("pergunta")},
    {CopilotCard::Kind::tarefa, QLatin1StringView("tarefa")},
    {CopilotCard::Kind::atencao, QLatin1StringView("atencao")},
}};

// Wire text and enumerator differ in one row: autoTurn travels as "auto", which is a reserved word
// in C++.
constexpr EnumTable<CopilotAction, 6> kActions{{
    {CopilotAction::autoTurn, QLatin1StringView("auto")},
    {CopilotAction::assist, QLatin1StringView("assist")},
    {CopilotAction::say, QLatin1StringView("say")},
    {CopilotAction::questions, QLatin1StringView("questions")},
    {CopilotAction::recap, QLatin1StringView("recap")},
    {CopilotAction::ask, QLatin1StringView("ask")},
}};

} // namespace

QString rawValue(CopilotCard::Kind kind)
{
    return nameIn(kCardKinds, kind);
}

// An unlisted text gives an empty optional and leaves the caller to judge it;
// CopilotCard::fromJson treats it as a failure.
std::optional<CopilotCard::Kind> copilotCardKindFromRaw(const QString &raw)
{
    return valueIn(kCardKinds, raw);
}

QString rawValue(CopilotAction action)
{
    return nameIn(kActions, action);
}

std::optional<CopilotAction> copilotActionFromRaw(const QString &raw)
{
    return valueIn(kActions, raw);
}

CopilotSession CopilotSession::fromJson(const QJsonObject &object)
{
    CopilotSession session{json::required<QString>(object, "sessionId"), json::required<QString>(object, "noteId"),
                           json::optional<QString>(object, "projectId")};
    // The same test guards APIClient::copilotTurnRequest, so a session id accepted here is not
    // refused there.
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
    // Reading *kind below relies on json::fail not returning when the text is unlisted.
    if (!kind) {
        json::fail("type", "is not a card kind");
    }
    card.type = *kind;
    card.text = json::required<QString>(object, "text");
    card.atMs = json::optional<qint64>(object, "atMs");
    // The list is required, so a card without references must still carry an empty array; "atMs"
    // and "task" may be left out.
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

// The type is written as stored, without the table lookup that CopilotCard::toJson makes for its
// enum.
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
    // The enum goes out as its table text, so an autoTurn action is written as "auto".
    json::put(object, "action", rawValue(action));
    json::put(object, "question", question);
    json::put(object, "screenshotKey", screenshotKey);
    json::putList(object, "cards", cards);
    return object;
}

} // namespace vx
