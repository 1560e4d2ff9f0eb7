#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

#include <functional>

class QQuickItem;
class QQuickWindow;

namespace vx {

class Compositing;

// Keeps a window with transparent parts shaped to what it draws while the
// desktop does not composite (the transparent parts would be painted black):
// the window's mask follows one item's rounded rectangle, as the scene shows
// it, frame by frame. With compositing the window has no mask.
class WindowShape : public QObject {
    Q_OBJECT
public:
    using Radius = std::function<double(const QQuickItem &item)>;

    WindowShape(QQuickWindow *window, QQuickItem *item, Radius radius, Compositing &compositing);

    // The region of `rect` with corners of `radius`, in whole pixels.
    static QRegion roundedRegion(const QRectF &rect, double radius);

private:
    void update();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_item;
    Radius m_radius;
    Compositing &m_compositing;
    QRegion m_applied;
    bool m_shaped = false;
};

} // namespace vx
