// Speech, dictation, the scribe, filing, the meeting copilot, the migration
// and the assistant's executor.
#include "service/api_client.h"

#include "service/record_id.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace vx {

// Wraps service calls as coroutines: each builds a path and, where needed, a JSON body, then
// awaits send or sendEmpty. Ids go through APIPath::id, which encodes them as one segment, while
// constant paths are plain literals. Some methods unwrap the one field callers need from the
// decoded answer. The exception is copilotTurnRequest, which only builds a request for an event
// stream and returns it.
QCoro::Task<VoiceToken> APIClient::voiceToken()
{
    co_return co_await send<VoiceToken>("POST", "voice/token");
}

QCoro::Task<DictationCreated> APIClient::startDictation(QString noteId, QString sectionBlockId, QString audioKey,
                                                        qint64 durationMs)
{
    // Both strings are moved into the body and must not be read after this line; noteId is left
    // intact for the path.
    const DictationBody body{std::move(sectionBlockId), std::move(audioKey), durationMs};
    co_return co_await send<DictationCreated>("POST", APIPath("notes").id(noteId).fixed("dictations"),
                                              body.toJson());
}

QCoro::Task<> APIClient::retryDictation(QString id)
{
    co_await sendEmpty("POST", APIPath("dictations").id(id).fixed("retry"));
}

QCoro::Task<> APIClient::cancelDictation(QString id)
{
    co_await sendEmpty("POST", APIPath("dictations").id(id).fixed("cancel"));
}

QCoro::Task<QString> APIClient::scribe(ScribeRequest request)
{
    // Only the run id is handed back; scribeRun and undoScribe address a run by its id.
    co_return (co_await send<ScribeAccepted>("POST", "scribe", request.toJson())).runId;
}

QCoro::Task<ScribeRun> APIClient::scribeRun(QString id)
{
    co_return co_await send<ScribeRun>("GET", APIPath("scribe").fixed("runs").id(id));
}

QCoro::Task<ScribeUndo> APIClient::undoScribe(QString id)
{
    co_return co_await send<ScribeUndo>("POST", APIPath("scribe").fixed("runs").id(id).fixed("undo"));
}

QCoro::Task<FiledMove> APIClient::fileNote(QString noteId, QString projectId)
{
    const FilingBody body{std::move(projectId)};
    co_return co_await send<FiledMove>("POST", APIPath("notes").id(noteId).fixed("file"), body.toJson());
}

QCoro::Task<CopilotSession> APIClient::startCopilot(std::optional<QString> projectId)
{
    // The body carries the system time zone as its IANA id, for example America/Sao_Paulo,
    // converted from bytes to text.
    const CopilotStartBody body{std::move(projectId), QString::fromUtf8(QTimeZone::systemTimeZoneId())};
    co_return co_await send<CopilotSession>("POST", "copilot/sessions", body.toJson());
}

QCoro::Task<std::optional<QString>> APIClient::endCopilot(QString sessionId, QJsonArray segments,
                                                          QList<CopilotCard> cards)
{
    // The cards are serialised here because the body takes them as a JSON array; the segments
    // already arrive as one.
    const CopilotEndBody body{std::move(segments), json::toArray(cards)};
    co_return (co_await send<CopilotEnded>("POST", APIPath("copilot").fixed("sessions").id(sessionId).fixed("end"),
                                           body.toJson()))
        .runId;
}

QCoro::Task<> APIClient::discardCopilotScreenshot(QString sessionId, QString key)
{
    // A screenshot left on the service is harmless to the conversation: no
    // failure reaches the caller.
    QJsonObject body;
    body.insert(QStringLiteral("screenshotKey"), key);
    // Only APIError is swallowed; an exception of another type would still pass through.
    try {
        co_await sendEmpty("POST", APIPath("copilot").fixed("sessions").id(sessionId).fixed("discard"),
                           std::move(body));
    } catch (const APIError &) {
    }
}

// Not a coroutine: a refused id throws straight from the call, not when a task is awaited.
HttpRequest APIClient::copilotTurnRequest(const QString &sessionId, const CopilotTurn &turn) const
{
    // The id is checked before any path is built, and a malformed one is reported with the same
    // error kind as an unreadable answer.
    if (!isRecordID(sessionId)) {
        throw APIError::invalidResponse();
    }
    HttpRequest turnRequest = request("POST", APIPath("copilot").fixed("sessions").id(sessionId).fixed("turn"));
    turnRequest.setHeader("Content-Type", "application/json");
    // Asks for server-sent events, so the answer can be read piece by piece instead of as one JSON
    // document.
    turnRequest.setHeader("Accept", "text/event-stream");
    // Replaces whatever time limit request() left on the object.
    turnRequest.timeout = kCopilotTurnTimeout;
    turnRequest.setBody(QJsonDocument(turn.toJson()).toJson(QJsonDocument::Compact));
    return turnRequest;
}

QCoro::Task<MigrationStatus> APIClient::migrationStatus()
{
    co_return co_await send<MigrationStatus>("GET", "migration");
}

QCoro::Task<MigrationStatus> APIClient::startMigration()
{
    co_return co_await send<MigrationStatus>("POST", "migration/start");
}

QCoro::Task<> APIClient::applyMigration(MigrationApply apply)
{
    // The answer is decoded as MigrationApplied and then dropped, so callers learn only that the
    // call completed.
    co_await send<MigrationApplied>("POST", "migration/apply", apply.toJson());
}

QCoro::Task<QString> APIClient::newAgentKey()
{
    co_return (co_await send<AgentKey>("POST", "agent/key")).key;
}

QCoro::Task<AIPrefs> APIClient::getAIPrefs()
{
    co_return co_await send<AIPrefs>("GET", "me/ai-prefs");
}

QCoro::Task<AIPrefs> APIClient::putAIPrefs(AIPrefs prefs)
{
    // The result is decoded from the answer, not copied from the argument, so callers should go on
    // with the returned preferences.
    co_return co_await send<AIPrefs>("PUT", "me/ai-prefs", prefs.toJson());
}

} // namespace vx
