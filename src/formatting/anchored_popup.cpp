/*
 * Shows a QML component in a frameless popup window next to an anchor item. Opening creates the
 * window and its content, places it and grabs mouse and keyboard; closing releases the grabs and
 * gives activation back to the anchor's window. A press outside, Escape, a close request or lost
 * activation only emits a dismissal signal, and the window stays until the open state is set to
 * false or the object is destroyed.
 */
#include "formatting/anchored_popup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtMath>

#include <algorithm>

namespace vx {

// Prefers the place below the anchor and flips above only when the popup doesn't fit below and
// there is more room above. With a screen from 0 to 1080, gap 4 and an anchor at y 1000 of height
// 20, 56 pixels remain below and 996 above, so a popup 200 high goes to y 796.
QRect popupFrame(const QRect &anchor, QSize size, const QRect &screen, int gap)
{
    // QRect::bottom() is top + height - 1, hence the + 1 wherever an edge is meant.
    const int below = screen.bottom() + 1 - (anchor.bottom() + 1 + gap);
    const int above = anchor.top() - gap - screen.top();
    int y = anchor.bottom() + 1 + gap;
    if (below < size.height() && above > below) {
        y = anchor.top() - gap - size.height();
    }
    int x = anchor.center().x() + 1 - size.width() / 2;
    // The outer max wins: a popup wider than the screen keeps its left edge visible, and the next
    // line does the same for the top.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - size.width()));
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}

AnchoredPopup::AnchoredPopup(QObject *parent) : QObject(parent) {}

AnchoredPopup::~AnchoredPopup()
{
    hide();
}

void AnchoredPopup::setAnchor(QQuickItem *anchor)
{
    if (anchor != m_anchor) {
        m_anchor = anchor;
        emit anchorChanged();
    }
}

void AnchoredPopup::setContent(QQmlComponent *content)
{
    if (content != m_content) {
        m_content = content;
        emit contentChanged();
    }
}

void AnchoredPopup::setOpen(bool open)
{
    if (open == m_open) {
        return;
    }
    // Set before show() or hide(), so that handlers of windowChanged already see the new state.
    m_open = open;
    if (open) {
        show();
    } else {
        hide();
    }
    emit openChanged();
}

QQuickWindow *AnchoredPopup::window() const
{
    return m_window;
}

void AnchoredPopup::show()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!m_content || !m_anchor || !m_anchor->window() || !engine) {
        return;
    }
    m_window = new QQuickWindow;
    m_window->setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_window->setColor(Qt::transparent);
    m_window->setTransientParent(m_anchor->window());
    QObject *made = m_content->beginCreate(qmlContext(this));
    m_item = qobject_cast<QQuickItem *>(made);
    if (!m_item) {
        delete made;
        delete m_window;
        m_window = nullptr;
        return;
    }
    // Creation is split so that the item is in the window's scene before its completion handlers
    // run.
    m_item->setParentItem(m_window->contentItem());
    m_content->completeCreate();
    // The visual parent doesn't own the item; this makes it go with the window.
    m_item->setParent(m_window);
    const auto resize = [this] {
        m_item->setSize(QSizeF(m_item->implicitWidth(), m_item->implicitHeight()));
        place();
    };
    connect(m_item, &QQuickItem::implicitWidthChanged, this, resize);
    connect(m_item, &QQuickItem::implicitHeightChanged, this, resize);
    // Sized and placed once before showing, so the popup doesn't appear elsewhere first.
    resize();
    m_window->installEventFilter(this);
    // Once it had the keyboard, the popup going inactive (the desktop gave
    // another window the focus) is a click elsewhere too.
    connect(m_window, &QWindow::activeChanged, this, [this] {
        if (!m_window) {
            return;
        }
        if (m_window->isActive()) {
            m_wasActive = true;
        } else if (m_wasActive) {
            dismiss();
        }
    });
    m_wasActive = false;
    m_window->show();
    m_window->requestActivate();
    m_window->setMouseGrabEnabled(true);
    m_window->setKeyboardGrabEnabled(true);
    emit windowChanged();
}

void AnchoredPopup::hide()
{
    if (!m_window) {
        return;
    }
    QQuickWindow *window = m_window;
    // Cleared before the window is hidden, so that the activation change this causes returns early
    // instead of reporting a dismissal.
    m_window = nullptr;
    window->removeEventFilter(this);
    window->setMouseGrabEnabled(false);
    window->setKeyboardGrabEnabled(false);
    window->hide();
    // Deferred because hide() can run inside one of this window's own events, through a handler of
    // dismissed().
    window->deleteLater();
    if (QWindow *owner = m_anchor ? m_anchor->window() : nullptr) {
        owner->requestActivate();
    }
    emit windowChanged();
}

void AnchoredPopup::place()
{
    if (!m_window || !m_anchor || !m_item) {
        return;
    }
    const QPointF topLeft = m_anchor->mapToGlobal(QPointF(0, 0));
    const QRect anchor = QRectF(topLeft, QSizeF(m_anchor->width(), m_anchor->height())).toAlignedRect();
    QScreen *screen = m_anchor->window()->screen();
    // With no screen known, a 4096-pixel square starting at the anchor stands in, which leaves
    // room below and to the right.
    const QRect free = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(1, 1) * 4096);
    // Rounded up so that fractional content isn't cut off: 120.2 becomes 121.
    const QSize size(qCeil(m_item->width()), qCeil(m_item->height()));
    m_window->setScreen(screen);
    m_window->setGeometry(popupFrame(anchor, size, free, kGap));
}

void AnchoredPopup::dismiss()
{
    if (m_window) {
        emit dismissed();
    }
}

bool AnchoredPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window) {
        return false;
    }

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The pointer is grabbed: a press anywhere on the desktop comes here.
        const auto *press = static_cast<QMouseEvent *>(event);
        // The position is relative to the popup, so a press left of it has a negative x.
        if (!QRectF(QPointF(0, 0), m_window->size()).contains(press->position())) {
            dismiss();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The desktop may end the grab with the button's release: it is taken again.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call is queued, so the popup may have been hidden by the time it runs.
                if (m_window) {
                    m_window->setMouseGrabEnabled(true);
                }
            },
            Qt::QueuedConnection);
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        return false;
    case QEvent::Close:
        dismiss();
        // Consumed, so the window doesn't close on its own and closing goes through hide().
        return true;
    default:
        return false;
    }
}

} // namespace vx
