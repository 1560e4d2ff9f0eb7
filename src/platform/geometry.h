#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace vx {

// Sticky geometry is worked out in screen points with the origin at the bottom
// left of the primary screen and y growing upward, so a rectangle's minY is its
// bottom edge. Qt counts from the top left with y down; `toQt` and `fromQt`
// are the one place where the two meet.

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point &) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size &) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static Rect spanning(double minX, double minY, double maxX, double maxY)
    {
        return {minX, minY, maxX - minX, maxY - minY};
    }

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    bool isEmpty() const { return !(width > 0 && height > 0); }

    // Grown by `d` on every side (shrunk for a negative d).
    Rect grown(double d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
    Rect moved(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    // The minimum edges belong to the rectangle, the maximum edges do not.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // The overlap; an empty rectangle (zero size) when there is none.
    Rect intersected(const Rect &other) const
    {
        const double left = std::max(minX(), other.minX());
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::max(minY(), other.minY());
        const double top = std::min(maxY(), other.maxY());
        if (right <= left || top <= bottom) {
            return {};
        }
        return spanning(left, bottom, right, top);
    }

    bool operator==(const Rect &) const = default;
};

// `primaryHeight` is the height of the primary screen, whose top edge both
// conventions share.
QRectF toQt(const Rect &rect, double primaryHeight);
Rect fromQt(const QRectF &rect, double primaryHeight);
QPointF toQt(Point point, double primaryHeight);
Point fromQt(QPointF point, double primaryHeight);

// A point inside a view, from the view's bottom left, for a Qt item point
// (from the top left) in an item `height` tall.
Point fromItem(QPointF point, double height);
QRectF toItem(const Rect &rect, double height);

} // namespace vx
