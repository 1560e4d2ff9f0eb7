#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <QRegion>

#include <functional>
#include <initializer_list>

class QQmlEngine;

namespace vx {

// A floating panel on the desktop: a transparent, frameless Qt Quick window
// above ordinary windows that never takes focus, made from one QML file,
// whose mask follows what it draws frame by frame, so the rest of it lets
// the pointer through and, without a compositing manager, shows what lies
// behind. Its owner says what the shape is.
class ShapedWindow {
public:
    // The window's mask now, in window coordinates; never empty (an empty
    // mask would unshape the window).
    using Shape = std::function<QRegion()>;

    // Makes the window from `qmlFile` (a "qrc:/qt/qml/…" address); a file
    // that makes no window ends the program. `modelProperty`, when given, is
    // the window's property holding the view model, cleared as it goes.
    ShapedWindow(QQmlEngine &engine, const char *qmlFile, Shape shape, const char *modelProperty = nullptr);
    // Cleared, hidden, and deleted once control is back in the event loop.
    ~ShapedWindow();
    ShapedWindow(const ShapedWindow &) = delete;
    ShapedWindow &operator=(const ShapedWindow &) = delete;

    QQuickWindow *window() const { return m_window; }

    // Takes the shape again now, as each frame does.
    void followShape();
    // Shaped, then shown in front without the keyboard and kept on every
    // workspace.
    void showInFront();

    // The rounded regions of the shown items of these names (each item's
    // "shapeRadius"), in window coordinates; an item hidden, faded out or
    // without a width takes no room.
    QRegion itemShapes(std::initializer_list<const char *> names) const;

private:
    QPointer<QQuickWindow> m_window;
    Shape m_shape;
    const char *m_modelProperty = nullptr;
};

} // namespace vx
