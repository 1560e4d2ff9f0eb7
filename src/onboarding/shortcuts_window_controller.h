#pragma once

#include "onboarding/shortcuts_model.h"
#include "ui/kept_window.h"

#include <QObject>
#include <QQuickWindow>
#include <QRect>

#include <memory>
#include <optional>

class QKeyEvent;
class QQmlEngine;
class QScreen;

namespace vx {

class AppAppearance;
class Defaults;

// The keyboard-shortcuts window: made on the first show, hidden (not
// destroyed) when closed (Escape and Ctrl+W close it too), and shown again
// with the same frame. Its frame is
// kept under "Shortcuts" so that the next run opens it where it was left.
class ShortcutsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kSize{380, 560};
    static constexpr QSize kMinimumSize{320, 300};
    static constexpr auto kFrameName = "Shortcuts";

    ShortcutsWindowController(QQmlEngine &engine, AppAppearance &appearance, Defaults &defaults,
                              ShortcutsModel::CopilotSource copilot, QObject *parent = nullptr);

    // Shows the window, making it on the first call, and brings it to the front.
    void show();

    QQuickWindow *window() const { return m_window.window(); }
    ShortcutsModel &model() { return m_model; }

    // Whether a key press closes the window: Escape, or the desktop's close
    // shortcut (Ctrl+W).
    static bool closes(const QKeyEvent &event);

    // The frame a new window takes: the saved one when there is one (never
    // smaller than the minimum), else the default size centred on `available`.
    static QRect initialFrame(const std::optional<QRect> &saved, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShortcutsModel m_model;
    KeptWindow m_window;
};

} // namespace vx
