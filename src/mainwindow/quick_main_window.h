#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QQmlEngine;
class QQuickWindow;

namespace vx {

class Defaults;
class MainWindowView;

// The main window on screen: a frameless Qt Quick window of the
// application's engine whose tab strip is its title bar. It opens at
// 1280 × 800 centred (or where it was left, kept under "MainWindow"), never
// smaller than 720 × 480; the desktop's close only hides it.
class QuickMainWindow : public QObject {
    Q_OBJECT
public:
    static constexpr auto kFrameName = "MainWindow";
    static constexpr auto kObjectName = "mainWindow";

    QuickMainWindow(QQmlEngine &engine, MainWindowView &view, Defaults &defaults, QObject *parent = nullptr);
    ~QuickMainWindow() override;

    // Null when the view could not be made (logged).
    QQuickWindow *window() const { return m_window; }

    void show();
    // Shows the window in front with the keyboard.
    void activate();
    void hide();
    void setTitle(const QString &title);
    bool isVisible() const;
    std::optional<QRectF> frame() const;

    // The desktop (or the window's own close button) asked to close it; by
    // default it hides.
    std::function<void()> onCloseRequested;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace vx
