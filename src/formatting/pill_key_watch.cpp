#include "formatting/pill_key_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace vx {

PillKeyWatch::PillKeyWatch(std::function<QWindow *()> window, std::function<void()> onKey, QObject *parent)
    : QObject(parent), m_window(std::move(window)), m_onKey(std::move(onKey))
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

PillKeyWatch::~PillKeyWatch()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool PillKeyWatch::eventFilter(QObject *watched, QEvent *event)
{
    // A press reaches the window first and its items after: only the window's counts.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && watched == m_window() && m_onKey) {
        m_onKey();
    }
    return false;
}

} // namespace vx
