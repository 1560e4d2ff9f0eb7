/*
 * Passes each screen's available area, without the space panels reserve, to `fromQt` along with
 * the primary screen's bottom edge.
 */
#include "platform/screen_frames.h"

#include <QGuiApplication>
#include <QScreen>

namespace vx {

double primaryScreenHeight()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    // The bottom edge, not the bare height: a screen at y 100 and 1080 high gives 1180.
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

QList<Rect> screenVisibleFrames()
{
    QList<Rect> frames;
    const double height = primaryScreenHeight();
    for (const QScreen *screen : QGuiApplication::screens()) {
        frames << fromQt(QRectF(screen->availableGeometry()), height);
    }
    return frames;
}

} // namespace vx
