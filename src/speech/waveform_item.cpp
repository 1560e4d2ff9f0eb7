/*
 * Turns the latest level into a scrolling meter. The setters store their value and notify without
 * repainting; advance() turns the current values into one sample and requests the repaint, and
 * paint() lays the bars out anew for the item's present size.
 */
#include "speech/waveform_item.h"

#include "speech/waveform.h"

#include <QPainter>
#include <QPainterPath>

namespace vx {

WaveformItem::WaveformItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WaveformItem::setLevel(float level)
{
    if (m_level == level) {
        return;
    }
    m_level = level;
    emit levelChanged();
}

void WaveformItem::setSettling(bool settling)
{
    if (m_settling == settling) {
        return;
    }
    m_settling = settling;
    emit settlingChanged();
}

void WaveformItem::advance()
{
    Waveform::advance(m_samples, m_level, m_settling);
    emit samplesChanged();
    update();
}

void WaveformItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Waveform::Bar &bar : Waveform::bars(m_samples, width(), height())) {
        QColor white(Qt::white);
        white.setAlphaF(static_cast<float>(bar.opacity));
        painter->setBrush(white);
        // Half the bar's width as radius rounds both ends into half circles.
        const double radius = Waveform::kBarWidth / 2;
        painter->drawRoundedRect(bar.rect, radius, radius);
    }
}

} // namespace vx
