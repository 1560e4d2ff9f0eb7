#pragma once

#include <QString>

namespace vx {

// Where a content search looks: inside one board, inside one project
// (folder), or everywhere.
struct SearchScope {
    enum class Kind { all, board, folder };
    Kind kind = Kind::all;
    // The board's note id or the folder's id; empty for `all`.
    QString id;

    static SearchScope all() { return {}; }
    static SearchScope board(QString id) { return {Kind::board, std::move(id)}; }
    static SearchScope folder(QString id) { return {Kind::folder, std::move(id)}; }

    bool operator==(const SearchScope &) const = default;
};

} // namespace vx
