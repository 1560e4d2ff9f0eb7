#pragma once

#include "editor/block_kind.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vx {

// A rectangle in the editor web view's own coordinates, as the page reports it.
// Compared exactly, number by number.
struct BridgeRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    // All four keys required, as numbers. Throws json::DecodeError.
    static BridgeRect fromJson(const QJsonObject &object);
    // Every number finite, width and height not negative.
    bool isWellFormed() const;

    bool operator==(const BridgeRect &) const = default;
};

// The formatting at the page's selection. The empty marks (all false, all
// absent) stand for a selection without formatting.
struct SelectionMarks {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool code = false;
    bool link = false;
    std::optional<QString> color;
    std::optional<QString> highlight;
    std::optional<qint64> weight;
    std::optional<QString> size;

    // The Booleans and the two colours are strict (a wrong type throws
    // json::DecodeError); "weight" and "size" of the wrong type read as absent.
    static SelectionMarks fromJson(const QJsonObject &object);

    bool operator==(const SelectionMarks &) const = default;
};

// The sort state of the page's list. Both keys strict; missing or null is false.
struct ListSort {
    bool status = false;
    bool person = false;

    static ListSort fromJson(const QJsonObject &object);

    bool operator==(const ListSort &) const = default;
};

// The page's selection: where it is, its marks and the kind of its block.
struct EditorSelection {
    BridgeRect rect;
    SelectionMarks marks;
    BlockKind block = BlockKind::paragraph;

    bool operator==(const EditorSelection &) const = default;
};

} // namespace vx
