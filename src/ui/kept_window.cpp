/*
 * Makes a window on demand and passes its visibility changes to the owner, with report() dropping
 * repeats.
 */
#include "ui/kept_window.h"

namespace vx {

KeptWindow::KeptWindow(TitledWindow kind, QQmlEngine &engine, QObject &view, Defaults &defaults,
                       ShownChanged shownChanged, QObject *parent)
    : QObject(parent), m_kind(std::move(kind)), m_engine(engine), m_view(view), m_defaults(defaults),
      m_shownChanged(std::move(shownChanged))
{
}

KeptWindow::~KeptWindow()
{
    if (m_window) {
        // Keeps the deletion from reaching report(), and through it the owner's callback, while
        // this object is being destroyed.
        m_window->disconnect(this);
        delete m_window.data();
    }
}

void KeptWindow::show()
{
    if (!m_window) {
        m_window = m_kind.make(m_engine, &m_view, m_defaults);
        if (!m_window) {
            return;
        }
        connect(m_window, &QWindow::visibleChanged, this, &KeptWindow::report);
        if (m_eventFilter) {
            m_window->installEventFilter(m_eventFilter);
        }
    }
    bringToFront(*m_window);
    report(m_window->isVisible());
}

void KeptWindow::close()
{
    if (m_window) {
        m_window->close();
    }
    report(false);
}

void KeptWindow::report(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    // Stored before the callback runs, so a show() or close() made from inside it compares against
    // the new state.
    m_shown = shown;
    if (m_shownChanged) {
        m_shownChanged(shown);
    }
}

} // namespace vx
