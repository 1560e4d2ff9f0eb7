/*
 * Turns the bodies and answers of the feature endpoints into typed records and back, with
 * QJsonObject as the form in between. Each fromJson reads a field as required, optional or
 * defaulted, and that choice decides which objects decode; toJson puts the same field names back.
 * A field added to a record therefore needs a line in both methods, while the defaulted comparison
 * in the header picks it up by itself. The records share no state. The status of a scribe run also
 * passes through a name table, which the codec in the header reaches through the two free
 * functions here.
 */
#include "service/feature_records.h"

#include "platform/enum_table.h"

namespace vx {

namespace {

// Serves both directions: status to name for writing, name to status for reading. A new status
// needs a row here and a larger count in the table's type, or it can be neither written nor read.
constexpr EnumTable<ScribeRun::Status, 4> kScribeStatuses{{
    {ScribeRun::Status::queued, QLatin1StringView("queued")},
    {ScribeRun::Status::running, QLatin1StringView("running")},
    {ScribeRun::Status::done, QLatin1StringView("done")},
    {ScribeRun::Status::failed, QLatin1StringView("failed")},
}};

} // namespace

DictationCreated DictationCreated::fromJson(const QJsonObject &object)
{
    QString id = json::required<QString>(object, "id");
    // The braces fill the members by position. Both are strings, so swapping `id` and `state` in
    // the struct would swap their values here without a compile error.
    return {std::move(id), json::required<QString>(object, "state")};
}

QJsonObject DictationCreated::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "state", state);
    return object;
}

DictationBody DictationBody::fromJson(const QJsonObject &object)
{
    DictationBody body;
    body.sectionBlockId = json::required<QString>(object, "sectionBlockId");
    body.audioKey = json::required<QString>(object, "audioKey");
    // The 0 in the struct is only the start value of a body built in code; a body that is read has
    // to carry its duration.
    body.durationMs = json::required<qint64>(object, "durationMs");
    return body;
}

QJsonObject DictationBody::toJson() const
{
    QJsonObject object;
    json::put(object, "sectionBlockId", sectionBlockId);
    json::put(object, "audioKey", audioKey);
    json::put(object, "durationMs", durationMs);
    return object;
}

ScribeRequest ScribeRequest::fromJson(const QJsonObject &object)
{
    ScribeRequest request;
    request.text = json::optional<QString>(object, "text");
    request.fileKey = json::optional<QString>(object, "fileKey");
    request.fileName = json::optional<QString>(object, "fileName");
    request.mime = json::optional<QString>(object, "mime");
    request.projectId = json::optional<QString>(object, "projectId");
    // The one field a request must have. Whether a text or a file key came along is not checked
    // here: {"source": "dictation"} alone decodes, with the other fields left unset.
    request.source = json::required<QString>(object, "source");
    return request;
}

QJsonObject ScribeRequest::toJson() const
{
    QJsonObject object;
    json::put(object, "text", text);
    json::put(object, "fileKey", fileKey);
    json::put(object, "fileName", fileName);
    json::put(object, "mime", mime);
    json::put(object, "projectId", projectId);
    json::put(object, "source", source);
    return object;
}

ScribeAccepted ScribeAccepted::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "runId")};
}

QJsonObject ScribeAccepted::toJson() const
{
    QJsonObject object;
    json::put(object, "runId", runId);
    return object;
}

QString rawValue(ScribeRun::Status status)
{
    return nameIn(kScribeStatuses, status);
}

// A name outside the table, such as "paused", gives no value. The codec hands that on to the
// reader of the run instead of picking a fallback status.
std::optional<ScribeRun::Status> scribeRunStatusFromRaw(const QString &raw)
{
    return valueIn(kScribeStatuses, raw);
}

ScribeRun::Write ScribeRun::Write::fromJson(const QJsonObject &object)
{
    Write write;
    write.noteId = json::required<QString>(object, "noteId");
    write.title = json::required<QString>(object, "title");
    write.section = json::optional<QString>(object, "section");
    return write;
}

QJsonObject ScribeRun::Write::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "title", title);
    json::put(object, "section", section);
    return object;
}

ScribeRun ScribeRun::fromJson(const QJsonObject &object)
{
    ScribeRun run;
    run.runId = json::required<QString>(object, "runId");
    run.status = json::required<Status>(object, "status");
    // A missing trigger becomes an empty string, so from here on "not given" and "given but empty"
    // look the same. The std::optional fields below have a separate unset state instead.
    run.trigger = json::defaulted<QString>(object, "trigger", QString());
    run.projectId = json::optional<QString>(object, "projectId");
    run.projectName = json::optional<QString>(object, "projectName");
    run.summary = json::optional<QString>(object, "summary");
    run.answer = json::optional<QString>(object, "answer");
    // Without a list of writes the run gets an empty one, so callers can loop over `writes`
    // without asking first whether the service sent it.
    run.writes = json::optionalList<Write>(object, "writes").value_or(QList<Write>());
    run.error = json::optional<QString>(object, "error");
    return run;
}

QJsonObject ScribeRun::toJson() const
{
    QJsonObject object;
    json::put(object, "runId", runId);
    json::put(object, "status", status);
    json::put(object, "trigger", trigger);
    json::put(object, "projectId", projectId);
    json::put(object, "projectName", projectName);
    json::put(object, "summary", summary);
    json::put(object, "answer", answer);
    json::putList(object, "writes", writes);
    json::put(object, "error", error);
    return object;
}

ScribeUndo ScribeUndo::fromJson(const QJsonObject &object)
{
    const qint64 undone = json::required<qint64>(object, "undone");
    // Filled by position with two numbers of the same type: {"undone": 3, "kept": 1} becomes {3,
    // 1}. The order here has to follow the order of the members in the struct.
    return {undone, json::required<qint64>(object, "kept")};
}

QJsonObject ScribeUndo::toJson() const
{
    QJsonObject object;
    json::put(object, "undone", undone);
    json::put(object, "kept", kept);
    return object;
}

FilingBody FilingBody::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "projectId")};
}

QJsonObject FilingBody::toJson() const
{
    QJsonObject object;
    json::put(object, "projectId", projectId);
    return object;
}

CopilotStartBody CopilotStartBody::fromJson(const QJsonObject &object)
{
    std::optional<QString> projectId = json::optional<QString>(object, "projectId");
    return {std::move(projectId), json::required<QString>(object, "tz")};
}

QJsonObject CopilotStartBody::toJson() const
{
    QJsonObject object;
    json::put(object, "projectId", projectId);
    json::put(object, "tz", tz);
    return object;
}

CopilotEndBody CopilotEndBody::fromJson(const QJsonObject &object)
{
    QJsonArray segments = json::required<QJsonArray>(object, "segments");
    // Both arrays are taken over as raw JSON, so a malformed segment or card inside them does not
    // fail here. Being of one type and filled by position, they also depend on the member order.
    return {std::move(segments), json::required<QJsonArray>(object, "cards")};
}

QJsonObject CopilotEndBody::toJson() const
{
    QJsonObject object;
    json::put(object, "segments", segments);
    json::put(object, "cards", cards);
    return object;
}

CopilotEnded CopilotEnded::fromJson(const QJsonObject &object)
{
    // Optional because ending a session need not start a run: {} decodes to a record without
    // `runId`.
    return {json::optional<QString>(object, "runId")};
}

QJsonObject CopilotEnded::toJson() const
{
    QJsonObject object;
    json::put(object, "runId", runId);
    return object;
}

MigrationApplied MigrationApplied::fromJson(const QJsonObject &object)
{
    return {json::required<qint64>(object, "applied")};
}

QJsonObject MigrationApplied::toJson() const
{
    QJsonObject object;
    json::put(object, "applied", applied);
    return object;
}

AgentKey AgentKey::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "key")};
}

QJsonObject AgentKey::toJson() const
{
    QJsonObject object;
    // The key goes into the object in plain text, so the result must stay out of logs and stored
    // files just like the record itself.
    json::put(object, "key", key);
    return object;
}

} // namespace vx
