#pragma once

#include "library/tab_item.h"

#include <QColor>
#include <QString>

#include <optional>

namespace vx {

// What the small square icon of an item shows: a symbol for a board, a
// project or an empty place; for a sticky, a dot of its paper colour.
struct ItemIconFace {
    // Empty for a sticky's dot.
    QString symbol;
    QColor dot;

    // The dot's diameter in an icon `size` wide.
    static double dotDiameter(double size) { return 0.64 * size; }

    bool operator==(const ItemIconFace &) const = default;
};

// The face of `item` (none: an empty tab); `color` is the note's palette key
// or "#RRGGBB", read only for a sticky (none: the yellow paper).
ItemIconFace itemIconFace(const std::optional<TabItem> &item, const std::optional<QString> &color);

} // namespace vx
