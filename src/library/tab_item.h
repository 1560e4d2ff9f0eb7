#pragma once

#include "service/folder.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace vx {

// The two drag types of the application's items: a board's or sticky's bare
// note id, and any item's drag string.
inline constexpr auto kNoteDragType = "dev.tarno.vellumix.note";
inline constexpr auto kItemDragType = "dev.tarno.vellumix.item";

// What a main-window tab, a library row, a pin or a search hit points at: a
// board, a project or a sticky, by id. The id is never checked here; it may
// name something the stores do not hold.
struct TabItem {
    enum class Kind { board, project, sticky };
    Kind kind = Kind::board;
    QString id;

    static TabItem board(QString id) { return {Kind::board, std::move(id)}; }
    static TabItem project(QString id) { return {Kind::project, std::move(id)}; }
    static TabItem sticky(QString id) { return {Kind::sticky, std::move(id)}; }
    bool operator==(const TabItem &) const = default;

    // "board", "project" or "sticky".
    QString kindName() const;

    // "board:", "project:" or "sticky:" and the id: what a drag of the item carries.
    QString dragString() const;
    // The item a drag string names: the prefix before the first ":" (exact
    // letter case) and a non-empty id after it, which may hold further colons.
    static std::optional<TabItem> fromDragString(QStringView text);

    // The sticky a tear-off of this item brings out: a sticky's own id, a
    // known project's own sticky, none for a board.
    std::optional<QString> looseNote(const QMap<QString, Folder> &folders) const;

    // The stored form: one member named after the kind, holding the id under
    // "_0", as in {"sticky":{"_0":"id"}}.
    QJsonObject toJson() const;
    // Throws json::DecodeError unless `value` is an object with exactly one
    // member named after a kind whose "_0" is a string; other members are
    // ignored.
    static TabItem fromJson(const QJsonValue &value);
    // The lenient reading of one element of a stored list: none instead of
    // an error.
    static std::optional<TabItem> known(const QJsonValue &value);
};

inline size_t qHash(const TabItem &item, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(item.kind), item.id);
}

} // namespace vx
