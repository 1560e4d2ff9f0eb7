/*
 * Converts task rows and the records nested in them between JSON and structs. A row hands each
 * nested object to that record's own conversion, and the state goes through the name table by way
 * of the header's codec. Reading is strict about the fields a row depends on and forgiving about
 * most of the agent's. Dates and times stay plain text here.
 */
#include "service/task_row.h"

#include "platform/enum_table.h"

namespace vx {

namespace {

// One table serves both directions, so the text written for a state is the text read back as that
// state.
constexpr EnumTable<TaskState, 3> kTaskStates{{
    {TaskState::todo, QLatin1StringView("todo")},
    {TaskState::doing, QLatin1StringView("doing")},
    {TaskState::done, QLatin1StringView("done")},
}};

} // namespace

QString rawValue(TaskState state)
{
    return nameIn(kTaskStates, state);
}

// The JSON codec passes an empty result on unchanged, so there an unknown name counts the same as
// a value that is not a string.
std::optional<TaskState> taskStateFromRaw(const QString &raw)
{
    return valueIn(kTaskStates, raw);
}

// The date is not checked against the calendar: "2024-02-30" decodes here, and TaskGrouping::day
// later finds no day for it.
TaskDue TaskDue::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "date"), json::optional<QString>(object, "time")};
}

QJsonObject TaskDue::toJson() const
{
    QJsonObject object;
    json::put(object, "date", date);
    json::put(object, "time", time);
    return object;
}

TaskAssignee TaskAssignee::fromJson(const QJsonObject &object)
{
    std::optional<QString> id = json::optional<QString>(object, "id");
    return {std::move(id), json::required<QString>(object, "name")};
}

QJsonObject TaskAssignee::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "name", name);
    return object;
}

TaskAgent TaskAgent::fromJson(const QJsonObject &object)
{
    TaskAgent agent;
    agent.owner = json::required<QString>(object, "owner");
    agent.phase = json::lenientOptional<QString>(object, "phase");
    // The empty fallback folds a value of the wrong kind into the same case as an empty text,
    // which the next test leaves unset.
    const QString preview = json::lenient<QString>(object, "preview", QString());
    if (!preview.isEmpty()) {
        // Strict mode refuses a malformed text instead of repairing it, so a raw space in the path
        // leaves the preview absent. Validity covers syntax only: a relative text such as
        // "preview" still passes.
        QUrl url(preview, QUrl::StrictMode);
        if (url.isValid()) {
            agent.preview = std::move(url);
        }
    }
    agent.spec = json::lenientOptional<QString>(object, "spec");
    return agent;
}

QJsonObject TaskAgent::toJson() const
{
    QJsonObject object;
    json::put(object, "owner", owner);
    json::put(object, "phase", phase);
    if (preview) {
        // Full encoding writes plain ASCII, for instance "%C3%A9" for an "é" in the path.
        json::put(object, "preview", preview->toString(QUrl::FullyEncoded));
    }
    json::put(object, "spec", spec);
    return object;
}

// The note's own id is not part of this record; the row carries it as noteId.
TaskNote TaskNote::fromJson(const QJsonObject &object)
{
    TaskNote note;
    note.title = json::required<QString>(object, "title");
    note.color = json::required<QString>(object, "color");
    note.folderId = json::optional<QString>(object, "folderId");
    return note;
}

QJsonObject TaskNote::toJson() const
{
    QJsonObject object;
    json::put(object, "title", title);
    json::put(object, "color", color);
    json::put(object, "folderId", folderId);
    return object;
}

TaskStatusChip TaskStatusChip::fromJson(const QJsonObject &object)
{
    QString label = json::required<QString>(object, "label");
    return {std::move(label), json::required<QString>(object, "color")};
}

QJsonObject TaskStatusChip::toJson() const
{
    QJsonObject object;
    json::put(object, "label", label);
    json::put(object, "color", color);
    return object;
}

TaskRow TaskRow::fromJson(const QJsonObject &object)
{
    TaskRow row;
    row.noteId = json::required<QString>(object, "noteId");
    row.blockId = json::required<QString>(object, "blockId");
    row.text = json::required<QString>(object, "text");
    row.state = json::required<TaskState>(object, "state");
    row.due = json::optionalRecord<TaskDue>(object, "due");
    row.assignees = json::requiredList<TaskAssignee>(object, "assignees");
    row.agent = json::optionalRecord<TaskAgent>(object, "agent");
    row.note = json::requiredRecord<TaskNote>(object, "note");
    row.position = json::required<qint64>(object, "position");
    row.updatedAt = json::required<qint64>(object, "updatedAt");
    row.description = json::optional<QString>(object, "description");
    row.status = json::optionalRecord<TaskStatusChip>(object, "status");
    row.parentId = json::optional<QString>(object, "parentId");
    row.section = json::optional<QString>(object, "section");
    row.heading = json::optional<QString>(object, "heading");
    return row;
}

// The keys have to match those in fromJson. A new field needs a line in both methods, while the
// defaulted comparison in the header picks it up by itself.
QJsonObject TaskRow::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "blockId", blockId);
    json::put(object, "text", text);
    json::put(object, "state", state);
    json::putRecord(object, "due", due);
    json::putList(object, "assignees", assignees);
    json::putRecord(object, "agent", agent);
    json::putRecord(object, "note", note);
    json::put(object, "position", position);
    json::put(object, "updatedAt", updatedAt);
    json::put(object, "description", description);
    json::putRecord(object, "status", status);
    json::put(object, "parentId", parentId);
    json::put(object, "section", section);
    json::put(object, "heading", heading);
    return object;
}

QString TaskRow::id() const
{
    // Note "n1" and block "b2" give "n1#b2". Built from the two ids alone, it stays the same when
    // the text, state or position changes.
    return noteId + u'#' + blockId;
}

} // namespace vx
