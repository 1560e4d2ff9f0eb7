/*
 * Builds activity items and pages from JSON objects, and maps item kinds to and from their names
 * in that JSON. ActivityPage::fromJson reads a list of ActivityItem, whose own fromJson reads the
 * nested actor, note, folder and detail records. A kind name without a row in kKindNames is
 * accepted as unknown, so one new kind does not spoil a page.
 */
#include "service/activity_records.h"

#include "platform/enum_table.h"
#include "platform/json.h"

namespace vx {

namespace {

// Used in both directions, by kindName() and by ActivityItem::fromJson. A name need not match its
// enumerator: taskDone is "task_done". A new kind needs a row here, or its items read as unknown.
constexpr EnumTable<ActivityItem::Kind, 10> kKindNames{{
    {ActivityItem::Kind::edited, QLatin1StringView("edited")},
    {ActivityItem::Kind::created, QLatin1StringView("created")},
    {ActivityItem::Kind::deleted, QLatin1StringView("deleted")},
    {ActivityItem::Kind::meeting, QLatin1StringView("meeting")},
    {ActivityItem::Kind::scribe, QLatin1StringView("scribe")},
    {ActivityItem::Kind::claude, QLatin1StringView("claude")},
    {ActivityItem::Kind::joined, QLatin1StringView("joined")},
    {ActivityItem::Kind::filed, QLatin1StringView("filed")},
    {ActivityItem::Kind::taskDone, QLatin1StringView("task_done")},
    {ActivityItem::Kind::unknown, QLatin1StringView("unknown")},
}};

} // namespace

QString kindName(ActivityItem::Kind kind)
{
    return nameIn(kKindNames, kind);
}

ActivityItem::Actor ActivityItem::Actor::fromJson(const QJsonObject &object)
{
    // Values fill the fields by position, so exchanging two of the same type would compile and mix
    // them up.
    return {json::required<QString>(object, "id"), json::required<QString>(object, "name"),
            json::optional<QString>(object, "color"), json::defaulted<bool>(object, "self", false)};
}

ActivityItem::NoteRef ActivityItem::NoteRef::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "id"), json::required<QString>(object, "title"),
            json::required<QString>(object, "kind"), json::optional<QString>(object, "color")};
}

ActivityItem::FolderRef ActivityItem::FolderRef::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "id"), json::required<QString>(object, "name")};
}

ActivityItem::Detail ActivityItem::Detail::fromJson(const QJsonObject &object)
{
    return {json::optional<QString>(object, "task"), json::optional<qint64>(object, "durationMs"),
            json::optional<QString>(object, "fromFolder"), json::optional<QString>(object, "toFolder")};
}

bool ActivityItem::isMinor() const
{
    // The remaining kinds, unknown included, are not minor.
    return kind == Kind::created || kind == Kind::joined || kind == Kind::filed;
}

ActivityItem ActivityItem::fromJson(const QJsonObject &object)
{
    ActivityItem item;
    item.id = json::required<QString>(object, "id");
    // "filed" gives Kind::filed; "archived" has no row and gives Kind::unknown, and the received
    // word is not kept.
    item.kind = valueIn(kKindNames, json::required<QString>(object, "kind")).value_or(Kind::unknown);
    item.actor = json::requiredRecord<Actor>(object, "actor");
    item.note = json::optionalRecord<NoteRef>(object, "note");
    item.folder = json::optionalRecord<FolderRef>(object, "folder");
    item.detail = json::optionalRecord<Detail>(object, "detail");
    item.at = json::required<qint64>(object, "at");
    item.endedAt = json::optional<qint64>(object, "endedAt");
    return item;
}

ActivityPage ActivityPage::fromJson(const QJsonObject &object)
{
    return {json::requiredList<ActivityItem>(object, "items"), json::optional<QString>(object, "next")};
}

} // namespace vx
