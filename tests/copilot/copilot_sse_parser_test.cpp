/*
 * Feeds lines to CopilotSSEParser and compares the events that come out. The parser remembers an
 * event name until the next data line, which uses it up whether or not an event results. It
 * departs from standard server-sent events: a blank line neither dispatches nor resets, and
 * several data lines are not joined.
 */
#include "copilot/copilot_sse_parser.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Kept on one line because each data line is parsed on its own. It must describe the same card as
// card() below.
constexpr const char *kCard = R"({"id":"c1","type":"ideia","text":"Trem","refs":[]})";

CopilotCard card()
{
    return CopilotCard{"c1", CopilotCard::Kind::ideia, "Trem", std::nullopt, {}, std::nullopt};
}

// Uses one parser for the whole list, since the waiting name has to survive from line to line.
// Lines that complete no event add nothing to the result.
QList<CopilotEvent> parse(const QStringList &lines)
{
    CopilotSSEParser parser;
    QList<CopilotEvent> events;
    for (const QString &line : lines) {
        if (auto event = parser.feed(line)) {
            events.append(*event);
        }
    }
    return events;
}

} // namespace

TEST(CopilotSSEParser, LinesBecomeEventsOnlyThroughANameAndItsFirstData)
{
    const QString data = QStringLiteral("data: ") + kCard;
    struct Case {
        const char *name;
        QStringList lines;
        QList<CopilotEvent> events;
    };
    // Blanks around a field's value are trimmed, those inside the JSON text are kept. Field names
    // are case sensitive, and an ignored line such as one starting with Data leaves the name
    // waiting. Payloads that cannot be read are skipped for cards and answers, but an error event
    // still comes out, only without its message. In the last row the first half of the JSON uses
    // up the name and fails, so the second half is an orphan.
    const Case cases[] = {
        {"card with spaces", {"event: card", data}, {CopilotEvent::makeCard(card())}},
        {"no space after the colons", {"event:card", QStringLiteral("data:") + kCard}, {CopilotEvent::makeCard(card())}},
        {"tabs and trailing blanks trimmed", {"event:\tanswer \t", "data: \t{\"text\":\" oi \"}\t"},
         {CopilotEvent::makeAnswer(" oi ")}},
        {"blank line keeps the name", {"event: answer", "", R"(data: {"text":"oi"})"}, {CopilotEvent::makeAnswer("oi")}},
        {"second data ignored", {"event: answer", R"(data: {"text":"um"})", R"(data: {"text":"dois"})"},
         {CopilotEvent::makeAnswer("um")}},
        {"a later name replaces a waiting one", {"event: card", "event: answer", R"(data: {"text":"oi"})"},
         {CopilotEvent::makeAnswer("oi")}},
        {"orphan data", {R"(data: {"text":"oi"})", data}, {}},
        {"done needs its data line", {"event: done"}, {}},
        {"done whatever its data", {"event: done", "data: not json"}, {CopilotEvent::makeDone()}},
        {"error with an empty object", {"event: error", "data: {}"}, {CopilotEvent::makeError(std::nullopt)}},
        {"error with a message", {"event: error", R"(data: {"message":"caiu"})"},
         {CopilotEvent::makeError(QString("caiu"))}},
        {"error with a message of another type", {"event: error", R"(data: {"message":7})"},
         {CopilotEvent::makeError(std::nullopt)}},
        {"error that is not JSON", {"event: error", "data: caiu"}, {CopilotEvent::makeError(std::nullopt)}},
        {"Event in capitals ignored", {"Event: answer", R"(data: {"text":"oi"})"}, {}},
        {"Data in capitals ignored", {"event: answer", R"(Data: {"text":"oi"})", R"(data: {"text":"dois"})"},
         {CopilotEvent::makeAnswer("dois")}},
        {"comments, ids and retries ignored", {": ping", "id: 4", "retry: 10", "event: answer", ": ping",
                                                R"(data: {"text":"oi"})"},
         {CopilotEvent::makeAnswer("oi")}},
        {"card without refs skipped, the next one read",
         {"event: card", R"(data: {"id":"c0","type":"ideia","text":"x"})", "event: card", data},
         {CopilotEvent::makeCard(card())}},
        {"card of an unknown kind skipped", {"event: card", R"(data: {"id":"c0","type":"nota","text":"x","refs":[]})"},
         {}},
        {"answer without text skipped", {"event: answer", R"(data: {"texto":"oi"})"}, {}},
        {"answer that is not an object skipped", {"event: answer", R"(data: "oi")"}, {}},
        {"unknown event name", {"event: progress", "data: {}"}, {}},
        {"multi-line data is not joined", {"event: answer", R"(data: {"text":)", R"(data: "oi"})"}, {}},
    };
    // Each row starts with a new parser, so a name left waiting by one row cannot reach the next.
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.lines), c.events) << c.name;
    }
}
