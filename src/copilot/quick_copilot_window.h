#pragma once

#include "copilot/copilot_panel_controller.h"
#include "ui/shaped_window.h"

#include <QQuickWindow>
#include <QRegion>

class QQmlEngine;

namespace vx {

// The copilot's window on the desktop: a transparent Qt Quick window above
// every window and on every workspace, shaped frame by frame to the pill
// and the panel (input and drawing), so the rest lets the pointer through
// and shows no dark frame without a compositing manager.
class QuickCopilotWindow final : public CopilotWindow {
public:
    explicit QuickCopilotWindow(QQmlEngine &engine);
    ~QuickCopilotWindow() override;

    void setView(CopilotViewModel *view) override;
    void setFrame(const QRect &frame) override;
    void orderFront() override;
    void orderOut() override;
    void takeKeyboard() override;
    void giveBackKeyboard() override;

    QQuickWindow *window() const { return m_shaped.window(); }
    // The region the pill and the panel cover now, in window coordinates.
    QRegion shapes() const;

private:
    QRegion mask() const;

    ShapedWindow m_shaped;
};

} // namespace vx
