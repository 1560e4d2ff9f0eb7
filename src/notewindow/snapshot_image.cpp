#include "notewindow/snapshot_image.h"

#include <QPainter>

namespace vx {

SnapshotImage::SnapshotImage(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void SnapshotImage::setImage(const QImage &image)
{
    if (m_image.isNull() && image.isNull()) {
        return;
    }
    m_image = image;
    // The grab is in device pixels; the item measures in points.
    const double ratio = image.isNull() ? 1 : image.devicePixelRatio();
    setImplicitSize(image.width() / ratio, image.height() / ratio);
    update();
    emit imageChanged();
}

void SnapshotImage::paint(QPainter *painter)
{
    if (!m_image.isNull()) {
        painter->drawImage(QPointF(0, 0), m_image);
    }
}

} // namespace vx
