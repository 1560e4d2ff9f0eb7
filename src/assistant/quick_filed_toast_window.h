#pragma once

#include "assistant/filed_toast_panel.h"
#include "ui/shaped_window.h"

#include <QQuickWindow>
#include <QRegion>

class QQmlEngine;

namespace vx {

// The toast's panel on the desktop: a transparent window above ordinary
// windows that never takes focus; outside the toast itself the pointer goes
// to what lies behind.
class QuickFiledToastWindow final : public FiledToastWindow {
public:
    explicit QuickFiledToastWindow(QQmlEngine &engine);

    void setView(FiledToastView *view) override;
    void setFrame(const Rect &frame) override;
    void orderFront() override;
    void orderOut() override;

    QQuickWindow *window() const { return m_shaped.window(); }

private:
    QRegion mask() const;

    ShapedWindow m_shaped;
};

} // namespace vx
