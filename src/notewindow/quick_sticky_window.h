#pragma once

#include "notewindow/key_hold.h"
#include "notewindow/sticky_window_port.h"
#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace vx {

class NoteWindowController;

// A sticky on the desktop: a frameless, transparent Qt Quick window whose
// scene holds the paper, its chrome and the editor page, all under the
// stage's transform. It reports the user's moves, resizes, presses and keys
// to its controller; frames it set itself are not reported back.
class QuickStickyWindow : public QObject, public StickyWindowPort {
    Q_OBJECT

public:
    QuickStickyWindow(QQmlEngine &engine, Clock &clock, QObject *parent = nullptr);
    ~QuickStickyWindow() override;

    // Compiles the sticky's views in `engine` ahead of the first window.
    static void prepare(QQmlEngine &engine);

    // Binds the scene to its controller and starts reporting to it.
    void attach(NoteWindowController *controller);
    void detach() override;
    QQuickWindow *window() const { return m_window; }
    // Where the editor page's item goes.
    QQuickItem *pageSlot() const;
    // The page has started and has been given the focus: the keys typed into
    // the window since it was made reach it now, in order.
    void pageStarted();

    Rect frame() const override;
    void setFrame(const Rect &frame) override;
    void setFrameFollowingUser(const Rect &frame) override;
    std::unique_ptr<DisplayLink> displayLink(std::function<void(double now)> tick) override;
    void setFloating(bool floating) override;
    void setAlpha(double alpha, double seconds) override;
    bool darkAppearance() const override { return m_dark; }
    void setDarkAppearance(bool dark) override;
    void setMinimumSize(Size size) override;
    void setAccessibleTitle(const QString &title) override;
    void orderFront(bool makeKey) override;
    void orderOut() override;
    bool isKey() const override;
    bool isVisible() const override { return m_window && m_window->isVisible(); }
    quint32 windowNumber() const override { return m_window ? static_cast<quint32>(m_window->winId()) : 0; }
    std::optional<Rect> screenVisibleFrame() const override;
    std::optional<StickyMenuEntry> showMenu(const QList<StickyMenuEntry> &entries, Point at) override;
    void snapshotPage(std::function<void(const QImage &image)> done) override;
    void dropKeyboardFocus() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The item through which the page takes keys, once its web view has one.
    QQuickItem *pageInput() const;
    // Where the keyboard is now, by the desktop's account.
    KeyHold::KeyboardNow keyboardNow() const;
    enum class Drag { none, move, resize };

    void geometryChanged();
    void updateCursor(Point windowPoint);

    Clock &m_clock;
    QPointer<QQuickWindow> m_window;
    // The scene made with the controller, gone with it.
    QPointer<QQuickItem> m_stage;
    QPointer<NoteWindowController> m_controller;
    QRect m_lastSet;
    QRect m_lastSeen;
    bool m_dark = false;
    Drag m_drag = Drag::none;
    KeyHold *m_keys = nullptr;
};

} // namespace vx
