#pragma once

#include <QObject>

#include <memory>

namespace vx {

// Whether a compositing manager runs on the desktop. Without one, what a
// window leaves transparent is painted black: such windows are shaped to
// what they draw, and nothing covers a whole screen. The answer follows the
// desktop while the application runs (a compositing manager can start and
// stop at any time).
class Compositing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Compositing() override = default;

    virtual bool active() const = 0;

    // The desktop's own: on X11 the owner of the _NET_WM_CM_S<screen>
    // selection, watched; elsewhere (Wayland composites always) active.
    static std::unique_ptr<Compositing> live();
    // The application's one live watch, made on first use.
    static Compositing &shared();

signals:
    void activeChanged(bool active);
};

} // namespace vx
