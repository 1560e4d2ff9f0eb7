#pragma once

#include "platform/geometry.h"

#include <QList>

#include <optional>

namespace vx {

// An alignment line spanning the whole screen: vertical at x or horizontal at y.
struct Guide {
    enum class Kind { vertical, horizontal };
    Kind kind = Kind::vertical;
    double at = 0;

    static Guide vertical(double x) { return {Kind::vertical, x}; }
    static Guide horizontal(double y) { return {Kind::horizontal, y}; }

    bool operator==(const Guide &) const = default;
    auto operator<=>(const Guide &) const = default;
};

// Where a moved or resized paper snaps: to the other stickies' papers (flush,
// or beside them with a gap) and to the screen's visible frame. Every rectangle
// is a paper rectangle in screen points, y up.
namespace WindowSnap {

// Gap between stickies side by side, and inset from the screen's edges.
inline constexpr double kGap = 8;
// What both callers pass as the snapping distance.
inline constexpr double kThreshold = 10;

struct Result {
    Point origin;
    std::optional<double> x;
    std::optional<double> y;
    // At most two, the vertical one first.
    QList<Guide> guides;

    bool operator==(const Result &) const = default;
};

// The paper edges a resize moves (bottom is the edge of smaller y).
enum Edge : int { left = 1, right = 2, bottom = 4, top = 8 };
using Edges = int;

struct ResizeResult {
    Rect rect;
    QList<Guide> guides;

    bool operator==(const ResizeResult &) const = default;
};

Result snap(const Rect &frame, const QList<Rect> &targets, std::optional<Rect> screen, double threshold);

// `frame` is the unsnapped resize, already at least `minSize`; each moved edge
// snaps on its own against it, never to a candidate that would make the paper
// smaller than `minSize`.
ResizeResult snapResize(const Rect &frame, Edges edges, const QList<Rect> &targets, std::optional<Rect> screen,
                        Size minSize, double threshold);

} // namespace WindowSnap

} // namespace vx
