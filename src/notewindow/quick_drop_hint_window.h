#pragma once

#include "notewindow/drop_hint_panel.h"

#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace vx {

// The drop hint's panel on the desktop: a small transparent window that lets
// clicks through, never takes focus and stays above ordinary windows.
class QuickDropHintWindow final : public DropHintWindow {
public:
    explicit QuickDropHintWindow(QQmlEngine &engine);
    ~QuickDropHintWindow() override;

    void setName(const QString &name) override;
    void setFrame(const Rect &frame) override;
    void orderFront() override;
    void orderOut() override;

    QQuickWindow *window() const { return m_window; }

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace vx
