#include "mainwindow/main_window_key_filter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace vx {

MainWindowKeyFilter::MainWindowKeyFilter(std::function<QWindow *()> window,
                                         std::function<bool(const QKeyEvent &)> wants,
                                         std::function<void(const QKeyEvent &)> handle, QObject *parent)
    : QObject(parent), m_window(std::move(window)), m_wants(std::move(wants)), m_handle(std::move(handle))
{
    QCoreApplication::instance()->installEventFilter(this);
}

MainWindowKeyFilter::~MainWindowKeyFilter()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool MainWindowKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    QWindow *window = m_window();
    if (!window) {
        return QObject::eventFilter(watched, event);
    }
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // Before a key press, the focused item is asked whether it wants the key
    // for itself, and otherwise a shortcut bound to it may fire instead. The
    // window's commands are neither the item's nor a shortcut's: the press
    // is let through to the window, where it is taken below.
    if (type == QEvent::ShortcutOverride) {
        if (QGuiApplication::focusWindow() == window && m_wants(key)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // A key press reaches its window before the window hands it to the
    // focused item: taking it there works whatever has the focus inside.
    if (watched == window && m_wants(key)) {
        m_handle(key);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vx
