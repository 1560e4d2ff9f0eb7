#pragma once

#include <QString>

namespace vx {

// The colour of the main window's content card: the paper of the sticky it
// shows (or of a project's own sticky), a board's canvas, or the neutral
// panel colour.
struct ContentTint {
    enum class Kind { paper, board, panel };
    Kind kind = Kind::panel;
    // "#RRGGBB" for `paper`; empty otherwise.
    QString hex;

    static ContentTint paper(QString hex) { return {Kind::paper, std::move(hex)}; }
    static ContentTint board() { return {Kind::board, {}}; }
    static ContentTint panel() { return {Kind::panel, {}}; }

    bool operator==(const ContentTint &) const = default;
};

} // namespace vx
