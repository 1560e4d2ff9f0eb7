/*
 * Maps the migration records to and from JSON, level by level: a status may hold a proposal, a
 * proposal holds projects and loose stickies, and a project holds its notes. Each level reads and
 * writes just its own keys and leaves the nested ones to the list and record helpers. The state
 * text goes through one table in both directions. The apply record is put together from
 * assignments and new projects and, as a whole, is only written.
 */
#include "service/migration_records.h"

#include "platform/enum_table.h"
#include "platform/json.h"

namespace vx {

namespace {

// Both directions use this table, so a state and its text cannot drift apart between reading and
// writing. A new state needs a row here and a larger count; without the row its text would read
// back as failed.
constexpr EnumTable<MigrationStatus::State, 6> kStates{{
    {MigrationStatus::State::none, QLatin1StringView("none")},
    {MigrationStatus::State::classifying, QLatin1StringView("classifying")},
    {MigrationStatus::State::writing, QLatin1StringView("writing")},
    {MigrationStatus::State::ready, QLatin1StringView("ready")},
    {MigrationStatus::State::applied, QLatin1StringView("applied")},
    {MigrationStatus::State::failed, QLatin1StringView("failed")},
}};

} // namespace

QString rawValue(MigrationStatus::State state)
{
    return nameIn(kStates, state);
}

// A status the service names otherwise reads as failed.
MigrationStatus::State migrationStateFromRaw(const QString &raw)
{
    // The fallback drops the received text: "paused" becomes failed, and rawValue then gives
    // "failed", so writing such a status does not restore what came in.
    return valueIn(kStates, raw).value_or(MigrationStatus::State::failed);
}

MigrationProposal::Note MigrationProposal::Note::fromJson(const QJsonObject &object)
{
    Note note;
    note.noteId = json::required<QString>(object, "noteId");
    note.title = json::required<QString>(object, "title");
    note.color = json::required<QString>(object, "color");
    note.reason = json::required<QString>(object, "reason");
    // Kept as received, without scaling, so the 0.6 threshold of the review applies to the
    // service's own number.
    note.confidence = json::required<double>(object, "confidence");
    return note;
}

QJsonObject MigrationProposal::Note::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "title", title);
    json::put(object, "color", color);
    json::put(object, "reason", reason);
    json::put(object, "confidence", confidence);
    return object;
}

MigrationProposal::Project MigrationProposal::Project::fromJson(const QJsonObject &object)
{
    Project project;
    // The id and the isNew flag are read separately and neither is derived from the other. Code
    // that needs the id has to test the optional itself.
    project.id = json::optional<QString>(object, "id");
    project.key = json::required<QString>(object, "key");
    project.name = json::required<QString>(object, "name");
    project.isNew = json::required<bool>(object, "isNew");
    project.noteId = json::optional<QString>(object, "noteId");
    project.notes = json::requiredList<Note>(object, "notes");
    project.preview = json::required<QString>(object, "preview");
    return project;
}

QJsonObject MigrationProposal::Project::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "key", key);
    json::put(object, "name", name);
    json::put(object, "isNew", isNew);
    json::put(object, "noteId", noteId);
    json::putList(object, "notes", notes);
    json::put(object, "preview", preview);
    return object;
}

MigrationProposal::Loose MigrationProposal::Loose::fromJson(const QJsonObject &object)
{
    Loose loose;
    loose.noteId = json::required<QString>(object, "noteId");
    loose.title = json::required<QString>(object, "title");
    loose.reason = json::required<QString>(object, "reason");
    return loose;
}

QJsonObject MigrationProposal::Loose::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "title", title);
    json::put(object, "reason", reason);
    return object;
}

MigrationProposal MigrationProposal::fromJson(const QJsonObject &object)
{
    MigrationProposal proposal;
    // Both lists are required keys. A proposal that places every sticky still has to send "loose"
    // as an empty list.
    proposal.projects = json::requiredList<Project>(object, "projects");
    proposal.loose = json::requiredList<Loose>(object, "loose");
    return proposal;
}

QJsonObject MigrationProposal::toJson() const
{
    QJsonObject object;
    json::putList(object, "projects", projects);
    json::putList(object, "loose", loose);
    return object;
}

MigrationStatus MigrationStatus::fromJson(const QJsonObject &object)
{
    MigrationStatus status;
    status.migrationId = json::optional<QString>(object, "migrationId");
    // Reading takes two steps with different strictness: the key must be present and hold a
    // string, but its text may be anything. A missing status fails the decode, while an unknown
    // one gives a usable record in the failed state.
    status.status = migrationStateFromRaw(json::required<QString>(object, "status"));
    // The proposal is not checked against the state, so a ready status without one still decodes.
    // Callers should look at the optional and not infer it from the state.
    status.proposal = json::optionalRecord<MigrationProposal>(object, "proposal");
    return status;
}

QJsonObject MigrationStatus::toJson() const
{
    QJsonObject object;
    json::put(object, "migrationId", migrationId);
    object.insert(QLatin1String("status"), rawValue(status));
    json::putRecord(object, "proposal", proposal);
    return object;
}

MigrationApply::Assignment MigrationApply::Assignment::fromJson(const QJsonObject &object)
{
    Assignment assignment;
    assignment.noteId = json::required<QString>(object, "noteId");
    // The two targets are copied as they come. Keeping to at most one of them is up to whoever
    // fills the record.
    assignment.projectId = json::optional<QString>(object, "projectId");
    assignment.newProjectKey = json::optional<QString>(object, "newProjectKey");
    return assignment;
}

QJsonObject MigrationApply::Assignment::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "projectId", projectId);
    json::put(object, "newProjectKey", newProjectKey);
    return object;
}

MigrationApply::NewProject MigrationApply::NewProject::fromJson(const QJsonObject &object)
{
    NewProject project;
    // This key ties the records together: a new project with key "p1" is listed here as "p1", and
    // each sticky meant for it carries "p1" as its newProjectKey.
    project.key = json::required<QString>(object, "key");
    project.name = json::required<QString>(object, "name");
    return project;
}

QJsonObject MigrationApply::NewProject::toJson() const
{
    QJsonObject object;
    json::put(object, "key", key);
    json::put(object, "name", name);
    return object;
}

QJsonObject MigrationApply::toJson() const
{
    QJsonObject object;
    json::putList(object, "assignments", assignments);
    json::putList(object, "newProjects", newProjects);
    return object;
}

} // namespace vx
