#include "ui/first_frame.h"

#include <QQuickWindow>

#include <memory>

namespace vx {

namespace {

// The opacity a window waiting for its first frame takes once it is drawn.
constexpr const char *kPendingOpacity = "vellumixOpacityWhenDrawn";

} // namespace

void showWhenDrawn(QQuickWindow &window)
{
    if (window.isVisible() || window.property(kPendingOpacity).isValid()) {
        window.show();
        return;
    }
    window.setProperty(kPendingOpacity, window.opacity());
    window.setOpacity(0);
    auto connection = std::make_shared<QMetaObject::Connection>();
    QQuickWindow *shown = &window;
    // The frame is swapped on the render thread; the opacity changes here.
    *connection = QObject::connect(shown, &QQuickWindow::frameSwapped, shown, [shown, connection] {
        QObject::disconnect(*connection);
        const QVariant opacity = shown->property(kPendingOpacity);
        shown->setProperty(kPendingOpacity, QVariant());
        shown->setOpacity(opacity.isValid() ? opacity.toDouble() : 1.0);
    }, Qt::QueuedConnection);
    window.show();
}

void setOpacityWhenDrawn(QQuickWindow &window, double opacity)
{
    if (window.property(kPendingOpacity).isValid()) {
        window.setProperty(kPendingOpacity, opacity);
    } else {
        window.setOpacity(opacity);
    }
}

} // namespace vx
