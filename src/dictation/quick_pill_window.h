#pragma once

#include "dictation/pill_panel.h"
#include "ui/shaped_window.h"

#include <QQuickWindow>
#include <QRegion>

class QQmlEngine;
class QQuickItem;

namespace vx {

// The pill's panel on the desktop: a transparent Qt Quick window above every
// window and on every workspace that never takes the keyboard. It is shaped
// to the pill's glass shapes, frame by frame, so the rest of it lets the
// pointer through and, without a compositing manager, shows the desktop.
class QuickPillWindow final : public PillWindow {
public:
    explicit QuickPillWindow(QQmlEngine &engine);

    void setModel(PillViewModel *model) override;
    void setFrame(const QRect &frame) override;
    void orderFront() override;
    void orderOut() override;

    QQuickWindow *window() const { return m_shaped.window(); }
    // The region the glass shapes cover now, in window coordinates.
    QRegion shapes() const;
    // The view's item of that name; none when the view has none.
    QQuickItem *part(const QString &name) const;

private:
    QRegion mask() const;

    ShapedWindow m_shaped;
};

} // namespace vx
