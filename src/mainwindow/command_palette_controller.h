#pragma once

#include "library/command_palette_model.h"
#include "mainwindow/command_palette_view.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>

#include <memory>

class QQmlEngine;
class QWindow;

namespace vx {

// Shows the one command palette at a time: a frameless card that stands over
// every window, placed on the screen of the window it opens over, taking
// the keyboard. Every way a showing ends (a choice, Escape, a click into
// another window, another showing, closing everything) goes through
// close(), and the model reports exactly one outcome. Main thread only.
class CommandPaletteController : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 500;
    static constexpr double kRaise = 0.12;
    static constexpr auto kObjectName = "commandPalette";

    explicit CommandPaletteController(QQmlEngine &engine, QObject *parent = nullptr);
    ~CommandPaletteController() override;

    // Cancels a palette still shown, then shows `model` over `over`'s
    // screen (else the primary screen).
    void show(std::unique_ptr<CommandPaletteModel> model, QWindow *over);
    // Removes the palette; `cancelling` first ends an unfinished showing
    // without a choice.
    void close(bool cancelling);

    bool isShown() const { return m_model != nullptr; }
    QQuickWindow *window() const { return m_window; }
    CommandPaletteModel *model() const { return m_model.get(); }

    // Where the palette goes on a screen whose free area is `available`
    // (y downwards): centred across, its centre 12 % of the area's height
    // above the area's centre.
    static QRect placement(const QRect &available, QSize size = QSize(kWidth, kHeight));
    // The palette's key for a key press, Qt's key code in.
    static CommandPaletteView::Key keyOf(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQmlEngine &m_engine;
    std::unique_ptr<CommandPaletteModel> m_model;
    std::unique_ptr<CommandPaletteView> m_view;
    QPointer<QQuickWindow> m_window;
    // Losing the focus counts only once the palette has had it.
    bool m_hadFocus = false;
};

} // namespace vx
