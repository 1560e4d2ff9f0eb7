#pragma once

#include "service/folder.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vx {

// What a main-window tab shows: a board, a project or a sticky, by id.
struct TabItem {
    enum class Kind { board, project, sticky };
    Kind kind = Kind::board;
    QString id;

    static TabItem board(QString id) { return {Kind::board, std::move(id)}; }
    static TabItem project(QString id) { return {Kind::project, std::move(id)}; }
    static TabItem sticky(QString id) { return {Kind::sticky, std::move(id)}; }
    bool operator==(const TabItem &) const = default;

    // "board:", "project:" or "sticky:" and the id: what a drag of the item carries.
    QString dragString() const;
    // The sticky a tear-off of this item brings out: a sticky's own id, a
    // known project's own sticky, none for a board.
    std::optional<QString> looseNote(const QMap<QString, Folder> &folders) const;
};

} // namespace vx
