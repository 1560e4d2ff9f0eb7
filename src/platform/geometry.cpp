/*
 * Converts between the two y directions by subtracting from the given height; the item versions
 * pass the item's own height.
 */
#include "platform/geometry.h"

namespace vx {

QRectF toQt(const Rect &rect, double primaryHeight)
{
    // The top edge becomes Qt's y: with primaryHeight 1080, y 100 and height 50 give 1080 - 150 =
    // 930.
    return {rect.x, primaryHeight - rect.maxY(), rect.width, rect.height};
}

Rect fromQt(const QRectF &rect, double primaryHeight)
{
    return {rect.x(), primaryHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

QPointF toQt(Point point, double primaryHeight)
{
    return {point.x, primaryHeight - point.y};
}

Point fromQt(QPointF point, double primaryHeight)
{
    return {point.x(), primaryHeight - point.y()};
}

Point fromItem(QPointF point, double height)
{
    return fromQt(point, height);
}

QRectF toItem(const Rect &rect, double height)
{
    return toQt(rect, height);
}

} // namespace vx
