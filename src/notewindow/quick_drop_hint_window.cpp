/*
 * Shows the drop hint in a click-through QML window: the name becomes a property of the QML root,
 * and the frame is flipped from y-up points into Qt's coordinates before it is set.
 */
#include "notewindow/quick_drop_hint_window.h"

#include "notewindow/quick_guide_overlay.h"
#include "notewindow/quick_sticky_window.h"
#include "ui/window_shape.h"
#include "platform/compositing.h"
#include "platform/screen_frames.h"

#include <QQuickItem>

namespace vx {

QuickDropHintWindow::QuickDropHintWindow(QQmlEngine &engine)
    : m_window(makeClickThroughWindow(engine, "DropHintWindow.qml"))
{
    // The capsule, without its shadow, where nothing composites.
    new WindowShape(m_window, m_window->findChild<QQuickItem *>(QStringLiteral("dropHint")),
                    [](const QQuickItem &capsule) { return capsule.height() / 2; }, Compositing::shared());
}

QuickDropHintWindow::~QuickDropHintWindow()
{
    // The pointer is null once the window has been destroyed elsewhere. Deletion waits for the
    // event loop, so events being handled can finish first.
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
}

void QuickDropHintWindow::setName(const QString &name)
{
    m_window->setProperty("name", name);
}

void QuickDropHintWindow::setFrame(const Rect &frame)
{
    m_window->setGeometry(toQt(frame, primaryScreenHeight()).toRect());
}

void QuickDropHintWindow::orderFront()
{
    m_window->show();
    m_window->raise();
}

void QuickDropHintWindow::orderOut()
{
    m_window->hide();
}

} // namespace vx
