/*
 * Masks a window to one item's rounded rectangle while compositing is off, and removes the mask
 * when it comes on. Compositing changes, frames and window resizes all lead to the same update,
 * which compares the new region with the last one applied and touches the window only when they
 * differ.
 */
#include "ui/window_shape.h"

#include "platform/compositing.h"

#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>

namespace vx {

WindowShape::WindowShape(QQuickWindow *window, QQuickItem *item, Radius radius, Compositing &compositing)
    : QObject(window), m_window(window), m_item(item), m_radius(std::move(radius)), m_compositing(compositing)
{
    connect(&compositing, &Compositing::activeChanged, this, &WindowShape::update);
    // Every frame: the item moves with the scene's animations.
    connect(window, &QQuickWindow::afterAnimating, this, &WindowShape::update);
    connect(window, &QWindow::widthChanged, this, &WindowShape::update);
    connect(window, &QWindow::heightChanged, this, &WindowShape::update);
    update();
}

QRegion WindowShape::roundedRegion(const QRectF &rect, double radius)
{
    if (rect.isEmpty()) {
        return QRegion();
    }
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    // The curve becomes a polygon whose points are rounded to whole pixels, as a region needs.
    return QRegion(path.toFillPolygon().toPolygon());
}

void WindowShape::update()
{
    if (!m_window) {
        return;
    }
    // An item that is gone is treated like active compositing: the window loses its mask.
    if (m_compositing.active() || !m_item) {
        // The flag makes the removal happen once, not on each frame.
        if (std::exchange(m_shaped, false)) {
            m_applied = QRegion();
            m_window->setMask(QRegion());
        }
        return;
    }
    const QRectF shown = m_item->mapRectToScene(QRectF(0, 0, m_item->width(), m_item->height()));
    QRegion region = roundedRegion(shown, m_radius ? m_radius(*m_item) : 0);
    // An empty mask would be no mask at all: a window with nothing to show
    // keeps one pixel.
    if (region.isEmpty()) {
        region = QRegion(0, 0, 1, 1);
    }
    if (m_shaped && region == m_applied) {
        return;
    }
    m_shaped = true;
    m_applied = region;
    m_window->setMask(region);
}

} // namespace vx
