/*
 * Maps the project records to and from JSON, with a strictness chosen field by field. Most records
 * are strict, so a bad required field throws json::DecodeError out of fromJson. The aggregates
 * tree is mostly lenient: damaged outlines, positions, titles and descriptions fall back to empty
 * values so that one of them cannot cost the whole tree. Nested records are decoded through their
 * own fromJson, and both kinds of outline share lenientOutline.
 */
#include "service/project_records.h"

#include "platform/json.h"

namespace vx {

namespace {

// An outline read leniently: anything but an array of readable entries is
// an empty outline.
QList<ProjectAggregateRow::Outline> lenientOutline(const QJsonObject &object)
{
    // Covers a value that is not an array; entries that are arrays but hold bad items get past
    // this and are caught below.
    const auto entries = json::lenientOptional<QJsonArray>(object, "outline");
    if (!entries) {
        return {};
    }
    // The outline is kept whole or dropped whole: with three headings of which one lacks a label,
    // the result is empty, not two headings. Only DecodeError is absorbed; other exceptions pass
    // through.
    try {
        return json::recordList<ProjectAggregateRow::Outline>(*entries);
    } catch (const json::DecodeError &) {
        return {};
    }
}

} // namespace

Project Project::fromJson(const QJsonObject &object)
{
    Project project;
    project.id = json::required<QString>(object, "id");
    project.name = json::required<QString>(object, "name");
    // Both sticky ids may be absent, but `members` may not: an answer without that list fails.
    project.noteId = json::optional<QString>(object, "noteId");
    project.mapNoteId = json::optional<QString>(object, "mapNoteId");
    project.members = json::required<QStringList>(object, "members");
    return project;
}

QJsonObject Project::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "name", name);
    json::put(object, "noteId", noteId);
    json::put(object, "mapNoteId", mapNoteId);
    json::put(object, "members", members);
    return object;
}

// The name must be present and a string, but its content is not checked, so an empty name decodes.
ProjectCreateBody ProjectCreateBody::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "name")};
}

QJsonObject ProjectCreateBody::toJson() const
{
    QJsonObject object;
    json::put(object, "name", name);
    return object;
}

ProjectCardRow ProjectCardRow::fromJson(const QJsonObject &object)
{
    ProjectCardRow row;
    row.noteId = json::required<QString>(object, "noteId");
    row.title = json::required<QString>(object, "title");
    row.preview = json::required<QString>(object, "preview");
    row.color = json::required<QString>(object, "color");
    // Strict even though the field has a default of 0: the default serves rows built in code, not
    // a missing key.
    row.updatedAt = json::required<qint64>(object, "updatedAt");
    return row;
}

QJsonObject ProjectCardRow::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "title", title);
    json::put(object, "preview", preview);
    json::put(object, "color", color);
    json::put(object, "updatedAt", updatedAt);
    return object;
}

ProjectSuggestionRow ProjectSuggestionRow::fromJson(const QJsonObject &object)
{
    ProjectSuggestionRow row;
    row.noteId = json::required<QString>(object, "noteId");
    row.title = json::required<QString>(object, "title");
    row.color = json::required<QString>(object, "color");
    // The project and the reason are optional separately, so a row may carry a project id without
    // a name; users of the row must test each one.
    row.projectId = json::optional<QString>(object, "projectId");
    row.projectName = json::optional<QString>(object, "projectName");
    row.reason = json::optional<QString>(object, "reason");
    return row;
}

QJsonObject ProjectSuggestionRow::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "title", title);
    json::put(object, "color", color);
    json::put(object, "projectId", projectId);
    json::put(object, "projectName", projectName);
    json::put(object, "reason", reason);
    return object;
}

ProjectStickies ProjectStickies::fromJson(const QJsonObject &object)
{
    ProjectStickies stickies;
    // Both lists must be present. An unreadable row in either fails the whole answer, because
    // nothing here catches the error.
    stickies.cards = json::requiredList<ProjectCardRow>(object, "cards");
    stickies.suggestions = json::requiredList<ProjectSuggestionRow>(object, "suggestions");
    return stickies;
}

QJsonObject ProjectStickies::toJson() const
{
    QJsonObject object;
    json::putList(object, "cards", cards);
    json::putList(object, "suggestions", suggestions);
    return object;
}

ProjectBody ProjectBody::fromJson(const QJsonObject &object)
{
    return {json::optional<QString>(object, "projectId")};
}

QJsonObject ProjectBody::toJson() const
{
    QJsonObject object;
    // Inserts the key directly so that an empty optional becomes an explicit null. The null is the
    // instruction to take the note out of its project, so it must not be left out.
    object.insert(QLatin1String("projectId"), projectId ? QJsonValue(*projectId) : QJsonValue(QJsonValue::Null));
    return object;
}

ProjectMove ProjectMove::fromJson(const QJsonObject &object)
{
    ProjectMove move;
    // Optional because a note moved out of every project has none, whereas the list of people is
    // required even when it is empty.
    move.projectId = json::optional<QString>(object, "projectId");
    move.sharedWith = json::required<QStringList>(object, "sharedWith");
    return move;
}

QJsonObject ProjectMove::toJson() const
{
    QJsonObject object;
    json::put(object, "projectId", projectId);
    json::put(object, "sharedWith", sharedWith);
    return object;
}

ProjectAggregateRow::Outline ProjectAggregateRow::Outline::fromJson(const QJsonObject &object)
{
    // The label is the one strict field of a heading. When it is missing this throws, and
    // lenientOutline turns that into an empty outline.
    QString label = json::required<QString>(object, "label");
    // A depth given as text, for example, reads as 0 and the heading is kept.
    return {std::move(label), json::lenient<qint64>(object, "depth", 0)};
}

QJsonObject ProjectAggregateRow::Outline::toJson() const
{
    QJsonObject object;
    json::put(object, "label", label);
    json::put(object, "depth", depth);
    return object;
}

ProjectAggregateRow ProjectAggregateRow::fromJson(const QJsonObject &object)
{
    ProjectAggregateRow row;
    // Without its id a row cannot be a node of the tree, so this stays strict among lenient
    // fields.
    row.noteId = json::required<QString>(object, "noteId");
    // Not lenient on purpose of the tree's shape: a parent id of the wrong type read as absent
    // would make the row look like one without a parent.
    row.parentId = json::optional<QString>(object, "parentId");
    // Stays absent rather than becoming 0, so a row without a usable position can be told from one
    // at position 0.
    row.position = json::lenientOptional<qint64>(object, "position");
    row.title = json::lenient<QString>(object, "title", QString());
    row.outline = lenientOutline(object);
    row.description = json::lenientOptional<QString>(object, "description");
    return row;
}

QJsonObject ProjectAggregateRow::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "parentId", parentId);
    json::put(object, "position", position);
    json::put(object, "title", title);
    json::putList(object, "outline", outline);
    json::put(object, "description", description);
    return object;
}

ProjectOutline ProjectOutline::fromJson(const QJsonObject &object)
{
    // Neither part can throw a DecodeError, which lets ProjectAggregates::fromJson call this
    // without a catch.
    return {json::lenientOptional<QString>(object, "noteId"), lenientOutline(object)};
}

QJsonObject ProjectOutline::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::putList(object, "outline", outline);
    return object;
}

ProjectAggregates ProjectAggregates::fromJson(const QJsonObject &object)
{
    ProjectAggregates aggregates;
    // A missing list reads as no aggregates, but a row that fails, such as one without "noteId",
    // throws and fails the whole tree.
    aggregates.aggregates = json::optionalList<ProjectAggregateRow>(object, "aggregates").value_or(QList<ProjectAggregateRow>());
    // When "project" is not an object the outline stays absent; an object with nothing usable in
    // it still gives a present but empty ProjectOutline.
    if (auto project = json::lenientOptional<QJsonObject>(object, "project")) {
        aggregates.project = ProjectOutline::fromJson(*project);
    }
    return aggregates;
}

QJsonObject ProjectAggregates::toJson() const
{
    QJsonObject object;
    json::putList(object, "aggregates", aggregates);
    json::putRecord(object, "project", project);
    return object;
}

FiledMove FiledMove::fromJson(const QJsonObject &object)
{
    FiledMove move;
    move.runId = json::optional<QString>(object, "runId");
    move.sharedWith = json::required<QStringList>(object, "sharedWith");
    // Required here, unlike in ProjectMove: filing ends in a project, so there is no "no project"
    // answer.
    move.projectId = json::required<QString>(object, "projectId");
    return move;
}

QJsonObject FiledMove::toJson() const
{
    QJsonObject object;
    json::put(object, "runId", runId);
    json::put(object, "sharedWith", sharedWith);
    json::put(object, "projectId", projectId);
    return object;
}

RefreshAnswer RefreshAnswer::fromJson(const QJsonObject &object)
{
    // Accepts an answer without a run id; RefreshRunAnswer reads the same key but throws when it
    // is missing.
    return {json::optional<QString>(object, "runId")};
}

QJsonObject RefreshAnswer::toJson() const
{
    QJsonObject object;
    json::put(object, "runId", runId);
    return object;
}

RefreshRunAnswer RefreshRunAnswer::fromJson(const QJsonObject &object)
{
    // Strict so that a caller holding this record has a run id without having to test for it.
    return {json::required<QString>(object, "runId")};
}

QJsonObject RefreshRunAnswer::toJson() const
{
    QJsonObject object;
    json::put(object, "runId", runId);
    return object;
}

} // namespace vx
