/*
 * Answers a copilot session's turn and discard requests, and lets tests script those answers and
 * look at what arrived. A session is found by the id in the path and the signed-in user, and is
 * changed in place inside the shared feature state. Each accepted turn is first stored on the
 * session and in a log, then answered as an event stream, from the oldest queued script or from a
 * built-in answer. The admin handlers fill that queue and read back the log and the sessions, so a
 * script must be queued before the turn it is meant for.
 */
#include "accounts.h"
#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

namespace vxs {

namespace {

// Matching is exact and case-sensitive, so "Ask" is refused where "ask" passes.
const QStringList kActions{QStringLiteral("auto"), QStringLiteral("assist"), QStringLiteral("say"),
    QStringLiteral("questions"), QStringLiteral("recap"), QStringLiteral("ask")};

// In each field pair, true asks for a string and false for a number. A missing member is neither,
// so it fails like one of the wrong type. An empty list passes.
bool allObjectsWith(const QJsonArray &list, const QList<std::pair<const char *, bool>> &fields)
{
    return std::all_of(list.begin(), list.end(), [&fields](const QJsonValue &value) {
        const QJsonObject object = value.toObject();
        return value.isObject() && std::all_of(fields.begin(), fields.end(), [&object](const auto &field) {
            const QJsonValue member = object.value(QLatin1String(field.first));
            return field.second ? member.isString() : member.isDouble();
        });
    });
}

// One turn's answer as a script describes it: {"status"?, "events":
// [{"event", "data"}], "chunks"? (byte offsets where one write ends and the
// next begins), "delayMs"?, "stallMs"?, "closeWithoutDone"?, "newline"?}.
// The data goes out verbatim; a "done" event follows unless the script
// closes without it.
Reply scriptedTurn(const QJsonObject &script)
{
    // Without a numeric status the turn succeeds. With another status, such as 503, the script's
    // events and timings are ignored and a plain error goes out instead of a stream.
    const int status = script.value(QStringLiteral("status")).toInt(200);
    if (status != 200) {
        return Reply::error(status, QStringLiteral("scripted"), QStringLiteral("scripted failure"));
    }
    const QByteArray newline = script.value(QStringLiteral("newline")).toString(QStringLiteral("\n")).toUtf8();
    QList<QByteArray> events;
    for (const QJsonValue &value : script.value(QStringLiteral("events")).toArray()) {
        const QJsonObject event = value.toObject();
        events.append("event: " + event.value(QStringLiteral("event")).toString().toUtf8() + newline + "data: "
            + event.value(QStringLiteral("data")).toString().toUtf8() + newline + newline);
    }
    // An absent flag reads as false, so the closing event is added unless the script asks
    // otherwise.
    if (!script.value(QStringLiteral("closeWithoutDone")).toBool()) {
        events.append("event: done" + newline + "data: {}" + newline + newline);
    }
    StreamedBody stream;
    stream.delayMs = script.value(QStringLiteral("delayMs")).toInt();
    stream.stallMs = script.value(QStringLiteral("stallMs")).toInt();
    const QJsonArray chunks = script.value(QStringLiteral("chunks")).toArray();
    // Without cuts each event is one write, so a client sees whole events.
    if (chunks.isEmpty()) {
        stream.pieces = events;
    } else {
        // Offsets count bytes of the joined body, the "done" event included, so a cut may fall
        // inside an event or a multi-byte character.
        const QByteArray body = events.join();
        qsizetype from = 0;
        for (const QJsonValue &cut : chunks) {
            // The clamp keeps cuts ascending and inside the body. With 10 bytes and cuts 4, 2, 20
            // the pieces are bytes 0-4, an empty one for the backward cut, and bytes 4-10; the
            // rest appended after the loop is then empty.
            const qsizetype to = std::clamp<qsizetype>(cut.toInteger(), from, body.size());
            stream.pieces.append(body.mid(from, to - from));
            from = to;
        }
        stream.pieces.append(body.mid(from));
    }
    Reply reply;
    reply.headers.append({QByteArray("Content-Type"), QByteArray("text/event-stream")});
    reply.headers.append({QByteArray("Cache-Control"), QByteArray("no-cache")});
    reply.stream = std::move(stream);
    return reply;
}

// Holds nothing but a reference to the service state, which must outlive the routes.
class CopilotRoutes {
public:
    explicit CopilotRoutes(ServiceState &state) : m_state(state) {}

    // A turn's body is checked, kept for the tests, and answered with the
    // next script, or by default with one answer that counts the segments.
    Reply turn(const RouteContext &context)
    {
        QJsonObject *session = sessionOf(context);
        if (!session) {
            return notFound(QStringLiteral("session not found"));
        }
        BodyReader reader(context.request.body);
        const auto segments = reader.list("segments", true);
        const auto action = reader.text("action", true);
        reader.text("question", false);
        reader.text("screenshotKey", false);
        const auto cards = reader.list("cards", true);
        // The optionals read above are dereferenced from here on, so this check has to come first.
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (!kActions.contains(*action)) {
            return invalidBody(QStringLiteral("unknown action"));
        }
        if (!allObjectsWith(*segments, {{"speaker", true}, {"startMs", false}, {"endMs", false}, {"text", true}})) {
            return invalidBody(QStringLiteral("a segment needs speaker, startMs, endMs and text"));
        }
        if (!allObjectsWith(*cards, {{"type", true}, {"text", true}})) {
            return invalidBody(QStringLiteral("a card needs type and text"));
        }
        // What a turn carried is part of the conversation's transcript when
        // it is filed.
        QJsonArray heard = session->value(QStringLiteral("turnSegments")).toArray();
        // Segments are added as sent, even if an earlier turn carried the same ones; endCopilot
        // merges repeats by speaker and start.
        for (const QJsonValue &segment : *segments) {
            heard.append(segment);
        }
        // The array taken from the session is a copy, so it must be put back to take effect. This
        // happens before a script is chosen, so a turn answered with a scripted error still counts
        // as heard.
        session->insert(QStringLiteral("turnSegments"), heard);
        FeatureState &features = m_state.features();
        features.copilotTurns.append(QJsonObject{{QStringLiteral("sessionId"), context.param(0)},
            {QStringLiteral("accept"), QString::fromLatin1(context.request.header("Accept"))},
            {QStringLiteral("body"), QJsonDocument::fromJson(context.request.body).object()}});
        // The queue is shared by the sessions, and taking a script removes it, so it answers one
        // turn only.
        if (!features.copilotTurnScripts.isEmpty()) {
            return scriptedTurn(features.copilotTurnScripts.takeFirst());
        }
        const QString answer = QStringLiteral("Recebi %1 trechos.").arg(segments->size());
        const QJsonObject data{{QStringLiteral("text"), answer}};
        // The default goes through scriptedTurn as well, so it has the same framing: for two
        // segments, an "answer" event with "Recebi 2 trechos." and then "done".
        return scriptedTurn(QJsonObject{{QStringLiteral("events"),
            QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("answer")},
                {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}}}}});
    }

    // The screenshot's key is noted on the session; nothing else keeps it.
    Reply discard(const RouteContext &context)
    {
        QJsonObject *session = sessionOf(context);
        if (!session) {
            return notFound(QStringLiteral("session not found"));
        }
        BodyReader reader(context.request.body);
        const auto key = reader.text("screenshotKey", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        QJsonArray discarded = session->value(QStringLiteral("discarded")).toArray();
        // Keys are listed in the order they came, and a repeated one is listed again.
        discarded.append(*key);
        session->insert(QStringLiteral("discarded"), discarded);
        return Reply::empty();
    }

    // {"scripts": [script, ...]}: queued after those already waiting.
    Reply queueScripts(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto scripts = reader.list("scripts", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        for (const QJsonValue &script : *scripts) {
            // An entry that is not an object becomes an empty script, which answers with the
            // "done" event alone.
            m_state.features().copilotTurnScripts.append(script.toObject());
        }
        return Reply::empty();
    }

    Reply turnsReceived(const RouteContext &)
    {
        // Reading does not clear the log; turns stay in arrival order.
        return Reply::json(QJsonObject{{QStringLiteral("turns"), m_state.features().copilotTurns}});
    }

    // A session's state as the service keeps it, for the tests.
    Reply sessionState(const RouteContext &context)
    {
        const auto &sessions = m_state.features().copilotSessions;
        const auto found = sessions.find(context.param(0));
        return found == sessions.end() ? notFound(QStringLiteral("session not found")) : Reply::json(*found);
    }

private:
    // Gives null both for an unknown id and for another user's session, so callers answer the two
    // alike. The pointer leads into the stored map, so what is inserted through it changes the
    // session itself.
    QJsonObject *sessionOf(const RouteContext &context)
    {
        auto &sessions = m_state.features().copilotSessions;
        const auto found = sessions.find(context.param(0));
        if (found == sessions.end() || found->value(kOwnerKey).toString() != context.user().id) {
            return nullptr;
        }
        return &*found;
    }

    ServiceState &m_state;
};

} // namespace

void addCopilotRoutes(Router &router, Router &adminRouter, ServiceState &state)
{
    // Both routers share this one handler object.
    auto routes = std::make_shared<CopilotRoutes>(state);
    router.add("POST", QStringLiteral("copilot/sessions/{id}/turn"), routes, &CopilotRoutes::turn);
    router.add("POST", QStringLiteral("copilot/sessions/{id}/discard"), routes, &CopilotRoutes::discard);
    adminRouter.add("PUT", QStringLiteral("__admin/copilot/turns"), routes, &CopilotRoutes::queueScripts);
    adminRouter.add("GET", QStringLiteral("__admin/copilot/turns"), routes, &CopilotRoutes::turnsReceived);
    adminRouter.add("GET", QStringLiteral("__admin/copilot/sessions/{id}"), routes, &CopilotRoutes::sessionState);
}

} // namespace vxs
