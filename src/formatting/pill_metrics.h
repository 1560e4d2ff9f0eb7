#pragma once

#include "formatting/pill_vocabulary.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vx {

// How much of the pill bar fits, widest first.
enum class PillTier { wide, medium, narrow };

// One position of the pill bar.
struct PillSlot {
    enum class Kind { mark, textColor, highlight, at, inserts, insertMenu, checklist, block, moreMenu, divider };

    Kind kind = Kind::divider;
    // For `mark` only.
    std::optional<MarkButton> mark;

    static PillSlot of(Kind kind) { return {kind, std::nullopt}; }
    static PillSlot markOf(MarkButton mark) { return {Kind::mark, mark}; }

    bool operator==(const PillSlot &) const = default;
};

// The pill's sizes, computed from fixed tables so that its frame is known
// before anything is drawn: the bar per tier and each sub-pill's grid for
// the width available. Everything is in points, origin top left.
namespace PillMetrics {

inline constexpr double kCellHeight = 28;
inline constexpr double kBarHeight = 36;
inline constexpr double kPadding = 4;
// The highlight button is one cell plus this.
inline constexpr double kHighlightExtra = 11;
inline constexpr double kSubCell = 26;
inline constexpr double kSmallSubCell = 22;

struct SubLayout {
    int cols = 0;
    int rows = 0;
    int dividers = 0;
    double cell = 0;

    bool operator==(const SubLayout &) const = default;
};

double cellWidth(PillTier tier);
// The bar's slots, left to right ("slots" is a Qt keyword).
const QList<PillSlot> &barSlots(PillTier tier);
QSizeF size(PillTier tier);
// `wide` from 409 pt, `medium` from 244 pt, `narrow` below (even when it does not fit).
PillTier tierFor(double width);
SubLayout subLayout(PillSub sub, double available);
// cols × cell + 8 by rows × cell + 8.
QSizeF subSize(const SubLayout &layout);

} // namespace PillMetrics

// Where the pill goes beside the selection: above it when it fits, else
// below, else on the side with more room; always inside the bounds as far as
// it can be.
namespace PillPlacement {

inline constexpr double kGap = 8;

struct Result {
    QPointF origin;
    bool below = false;

    bool operator==(const Result &) const = default;
};

Result place(const QRectF &anchor, const QSizeF &size, const QRectF &bounds);

} // namespace PillPlacement

} // namespace vx
