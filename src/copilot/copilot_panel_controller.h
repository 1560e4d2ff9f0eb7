#pragma once

#include "copilot/copilot_panel_presenting.h"
#include "copilot/copilot_view_model.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class CopilotController;
class EditorHoldVoice;

// The copilot's floating window: transparent, frameless, above every window
// and on every workspace, never taking the keyboard unless its ask field is
// pressed. It shows the view and is shaped to the pill and the panel.
class CopilotWindow {
public:
    virtual ~CopilotWindow() = default;
    virtual void setView(CopilotViewModel *view) = 0;
    virtual void setFrame(const QRect &frame) = 0;
    // Shows it without activating it.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Lets the window take the keyboard and asks for it; gives it back.
    virtual void takeKeyboard() = 0;
    virtual void giveBackKeyboard() = 0;
};

// One screen, in Qt's coordinates (y down).
struct CopilotScreen {
    QRect geometry;
    QRect available;
    bool operator==(const CopilotScreen &) const = default;
};

// Owns the copilot's window and its view: shows it at the top centre of the
// screen under the pointer, hides it, keeps the controller's `panelVisible`
// in step, and places it again when the screens change while it shows.
class CopilotPanelController final : public QObject, public CopilotPanelPresenting, private CopilotViewHost {
    Q_OBJECT
public:
    struct Parts {
        // The in-app hold voice for spoken questions; asked once, when the
        // view is made. May answer none.
        std::function<EditorHoldVoice *()> voice;
        // The pill's stop button.
        std::function<void()> onStop;
        // The copilot's model id now.
        std::function<QString()> modelId;
        std::function<void(const QUrl &)> openUrl;
        std::function<void(const QString &)> copyText;
        std::function<std::unique_ptr<CopilotWindow>()> makeWindow;
        // The screen under the pointer, else the primary; none without screens.
        std::function<std::optional<CopilotScreen>()> pointerScreen;
        // The screen the window is on now; none when unknown.
        std::function<std::optional<CopilotScreen>(const QRect &frame)> screenOf;
        bool increasedContrast = false;
    };

    // `copilot` outlives this.
    CopilotPanelController(CopilotController &copilot, Parts parts, QObject *parent = nullptr);
    ~CopilotPanelController() override;

    void show() override;
    void hide() override;
    bool isVisible() const override { return m_visible; }

    // The screens changed: while shown, the window goes back to the top
    // centre of its screen (or the pointer's).
    void screensChanged();
    CopilotViewModel *view() const { return m_view.get(); }
    CopilotWindow *window() const { return m_window.get(); }
    QRect frame() const { return m_frame; }

    // Watches the desktop's screens for changes, for as long as `context`
    // lives, calling `changed` on each.
    static void watchScreens(QObject *context, std::function<void()> changed);

private:
    void stop() override;
    void takeKeyboard() override;
    void giveBackKeyboard() override;
    void openUrl(const QUrl &url) override;
    void copyText(const QString &text) override;
    QString modelId() const override;

    void ensureWindow();
    void place(const CopilotScreen &screen);

    CopilotController &m_copilot;
    Parts m_parts;
    std::unique_ptr<CopilotViewModel> m_view;
    std::unique_ptr<CopilotWindow> m_window;
    bool m_visible = false;
    QRect m_frame;
};

} // namespace vx
