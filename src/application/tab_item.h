#pragma once

#include <QString>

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
};

} // namespace vx
