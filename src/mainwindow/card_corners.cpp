/*
 * Paints the area between a rectangle and its rounded form in one colour, then strokes the rounded
 * edge, repainting whenever a property changes.
 */
#include "mainwindow/card_corners.h"

#include <QPainter>
#include <QPainterPath>

namespace vx {

CardCorners::CardCorners(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &CardCorners::lookChanged, this, [this] { update(); });
}

void CardCorners::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, m_radius, m_radius);
    QPainterPath outside;
    outside.addRect(bounds);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outside.subtracted(rounded), m_outside);
    // A pen straddles its path, so insetting by half keeps the stroke within bounds: width 2 and
    // radius 10 give an inset of 1 and radius 9.
    const double half = m_edgeWidth / 2;
    QPen pen(m_edge, m_edgeWidth);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(bounds.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
}

} // namespace vx
