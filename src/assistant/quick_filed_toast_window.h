#pragma once

#include "assistant/filed_toast_panel.h"

#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace vx {

// The toast's panel on the desktop: a transparent window above ordinary
// windows that never takes focus; outside the toast itself the pointer goes
// to what lies behind.
class QuickFiledToastWindow final : public FiledToastWindow {
public:
    explicit QuickFiledToastWindow(QQmlEngine &engine);
    ~QuickFiledToastWindow() override;

    void setView(FiledToastView *view) override;
    void setFrame(const Rect &frame) override;
    void orderFront() override;
    void orderOut() override;

    QQuickWindow *window() const { return m_window; }

private:
    void followToast();

    QPointer<QQuickWindow> m_window;
};

} // namespace vx
