/*
 * Converts items to and from their two text forms, the drag string and the stored JSON. Both take
 * their kind names from one table, so writing and reading agree.
 */
#include "library/tab_item.h"

#include "platform/enum_table.h"
#include "platform/json.h"

namespace vx {

namespace {

// These names are in users' stored lists: renaming one makes the items saved under it unreadable.
constexpr EnumTable<TabItem::Kind, 3> kKinds{{
    {TabItem::Kind::board, QLatin1StringView("board")},
    {TabItem::Kind::project, QLatin1StringView("project")},
    {TabItem::Kind::sticky, QLatin1StringView("sticky")},
}};

// toJson() writes this key while fromJson() spells it out itself; the two must stay equal.
const QLatin1StringView kPayloadKey("_0");

} // namespace

QString TabItem::kindName() const
{
    return nameIn(kKinds, kind);
}

QString TabItem::dragString() const
{
    return kindName() + QLatin1Char(':') + id;
}

std::optional<TabItem> TabItem::fromDragString(QStringView text)
{
    // Splitting at the first colon lets an id hold more of them: "sticky:a:b" gives a sticky with
    // id "a:b", while "sticky:" gives none.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    if (const auto kind = valueIn(kKinds, text.left(colon))) {
        return TabItem{*kind, text.mid(colon + 1).toString()};
    }
    return std::nullopt;
}

std::optional<QString> TabItem::looseNote(const QMap<QString, Folder> &folders) const
{
    switch (kind) {
    case Kind::sticky:
        return id;
    case Kind::project: {
        const auto folder = folders.constFind(id);
        // A known project may have no sticky of its own, which also gives none.
        return folder != folders.cend() ? folder->motherNoteId : std::nullopt;
    }
    case Kind::board:
        return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject TabItem::toJson() const
{
    return QJsonObject{{kindName(), QJsonObject{{kPayloadKey, id}}}};
}

TabItem TabItem::fromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw json::DecodeError(QStringLiteral("an item is not an object"));
    }
    const QJsonObject object = value.toObject();
    std::optional<EnumName<TabItem::Kind>> found;
    // Going through the kinds instead of the object's members is what lets foreign members pass,
    // while a second kind is still noticed and refused.
    for (const EnumName<TabItem::Kind> &entry : kKinds) {
        if (object.contains(entry.name)) {
            if (found) {
                throw json::DecodeError(QStringLiteral("Invalid number of keys found, expected one."));
            }
            found = entry;
        }
    }
    if (!found) {
        throw json::DecodeError(QStringLiteral("Invalid number of keys found, expected one."));
    }
    const QJsonValue payload = object.value(found->name);
    if (!payload.isObject()) {
        throw json::DecodeError(QStringLiteral("an item's payload is not an object"));
    }
    return TabItem{found->value, json::required<QString>(payload.toObject(), "_0")};
}

std::optional<TabItem> TabItem::known(const QJsonValue &value)
{
    // Just decoding errors become none; other exceptions go on to the caller.
    try {
        return fromJson(value);
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

} // namespace vx
