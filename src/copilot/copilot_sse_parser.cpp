/*
 * Turns the lines of an event stream into copilot events, with one piece of state: the name
 * waiting for its data. An event line sets that name, and the next data line takes it and is
 * decoded by it. Unknown names and cards or answers that fail to decode give none, so the caller
 * can go on with the next line.
 */
#include "copilot/copilot_sse_parser.h"

#include "platform/json.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vx {

namespace {

// Spaces and tabs only: the stream's own separators.
QString trimmedField(QStringView rest)
{
    qsizetype start = 0;
    qsizetype end = rest.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(rest.at(start))) {
        ++start;
    }
    while (end > start && blank(rest.at(end - 1))) {
        --end;
    }
    return rest.sliced(start, end - start).toString();
}

std::optional<QJsonObject> objectOf(const QString &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

std::optional<CopilotEvent> eventOf(const QString &name, const QString &data)
{
    // Decided before the data is parsed, so the turn closes even when that data is empty or not
    // JSON.
    if (name == QLatin1String("done")) {
        return CopilotEvent::makeDone();
    }
    const auto object = objectOf(data);
    try {
        if (name == QLatin1String("card")) {
            return object ? std::optional(CopilotEvent::makeCard(CopilotCard::fromJson(*object))) : std::nullopt;
        }
        if (name == QLatin1String("answer")) {
            return object ? std::optional(CopilotEvent::makeAnswer(json::required<QString>(*object, "text")))
                          : std::nullopt;
        }
        if (name == QLatin1String("error")) {
            // Data that is no JSON object still gives an error event, only without a message.
            return CopilotEvent::makeError(object ? json::optional<QString>(*object, "message") : std::nullopt);
        }
    } catch (const json::DecodeError &) {
        // A card or answer that does not decode is skipped; an error event
        // still closes the turn, without a message.
        if (name == QLatin1String("error")) {
            return CopilotEvent::makeError(std::nullopt);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CopilotEvent> CopilotSSEParser::feed(const QString &line)
{
    static const QLatin1String kEvent("event:");
    static const QLatin1String kData("data:");
    if (line.startsWith(kEvent)) {
        // A second event line before any data replaces the name.
        m_name = trimmedField(QStringView(line).sliced(kEvent.size()));
        return std::nullopt;
    }
    if (line.startsWith(kData) && m_name) {
        // Taking the name out makes a further data line nameless: after "event: card" the first
        // data line decodes as a card and a second one is ignored.
        const QString name = *std::exchange(m_name, std::nullopt);
        return eventOf(name, trimmedField(QStringView(line).sliced(kData.size())));
    }
    return std::nullopt;
}

} // namespace vx
