#pragma once

#include <QList>
#include <QRectF>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace vx {

// One window of the desktop's window list. Bounds in points from the top left
// of the primary screen, y down.
struct ScreenWindow {
    // The desktop's id of the window (for our own windows, QWindow::winId()).
    quint32 number = 0;
    // The process that owns it.
    qint64 pid = 0;
    QRectF bounds;
    // How high it stacks by kind; ordinary windows are 0.
    int level = 0;
    double alpha = 1;

    bool operator==(const ScreenWindow &) const = default;
};

// Reads the desktop's on-screen windows, front to back. On X11 this is the
// window manager's stacking list; elsewhere (or without a window manager that
// keeps one) there is no list and callers go by their own windows alone.
class ScreenWindowLister {
public:
    virtual ~ScreenWindowLister() = default;
    // Mapped windows front to back, desktop backgrounds left out; none when
    // the list cannot be read.
    virtual std::optional<QList<ScreenWindow>> onScreen() const = 0;

    static std::unique_ptr<ScreenWindowLister> live();
};

} // namespace vx
