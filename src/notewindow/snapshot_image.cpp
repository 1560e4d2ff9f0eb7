/*
 * Keeps the picture on the item and turns it into a texture in updatePaintNode, with
 * m_imageChanged carrying the news from setImage so that repaints and resizes reuse the texture.
 */
#include "notewindow/snapshot_image.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace vx {

SnapshotImage::SnapshotImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void SnapshotImage::setImage(const QImage &image)
{
    if (m_image.isNull() && image.isNull()) {
        return;
    }
    m_image = image;
    m_imageChanged = true;
    // The grab is in device pixels; the item measures in points.
    const double ratio = image.isNull() ? 1 : image.devicePixelRatio();
    // A grab of 600 by 400 pixels at ratio 2 measures 300 by 200; a null image measures zero.
    setImplicitSize(image.width() / ratio, image.height() / ratio);
    update();
    emit imageChanged();
}

QSGNode *SnapshotImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        // A new node has no texture yet, even if the image was uploaded to an earlier one.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(QRectF(0, 0, width(), height()));
    return node;
}

} // namespace vx
