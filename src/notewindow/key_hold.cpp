#include "notewindow/key_hold.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace vx {

namespace {

// A bound on what a page that never starts can make us keep.
constexpr std::size_t kMostHeld = 20000;

bool isKey(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// A key's identity across its press and release.
quint32 keyId(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : static_cast<quint32>(event.key());
}

} // namespace

KeyHold::KeyHold(QWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    connect(window, &QWindow::activeChanged, this, [this] {
        if (m_window && m_window->isActive()) {
            stopCatching();
            // After the window has handed the focus to its items.
            QMetaObject::invokeMethod(this, &KeyHold::releaseIfDue, Qt::QueuedConnection);
        }
    });
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            stopCatching();
        }
    });
}

KeyHold::~KeyHold()
{
    stopCatching();
}

bool KeyHold::take(QEvent *event)
{
    if (!m_holding || !isKey(event)) {
        return false;
    }
    return hold(*static_cast<QKeyEvent *>(event));
}

bool KeyHold::hold(const QKeyEvent &event)
{
    const quint32 id = keyId(event);
    if (event.type() == QEvent::KeyRelease) {
        // The release of a key pressed before the hold belongs where its press went.
        if (!m_down.contains(id)) {
            return false;
        }
        if (!event.isAutoRepeat()) {
            m_down.remove(id);
        }
    } else {
        m_down.insert(id);
    }
    if (m_held.size() < kMostHeld) {
        m_held.emplace_back(static_cast<QKeyEvent *>(event.clone()));
    }
    return true;
}

void KeyHold::pageStarted()
{
    m_started = true;
    releaseIfDue();
}

void KeyHold::expectFocus()
{
    if (!m_holding || m_catching || !m_window || m_window->isActive()) {
        return;
    }
    m_catching = true;
    qApp->installEventFilter(this);
}

void KeyHold::drop()
{
    stopCatching();
    m_held.clear();
    m_down.clear();
    m_holding = false;
}

void KeyHold::stopCatching()
{
    if (std::exchange(m_catching, false)) {
        qApp->removeEventFilter(this);
    }
}

bool KeyHold::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that reach another of the application's windows while this one
    // is about to take the keyboard were typed for it; not those typed into
    // a modal window (an alert shown meanwhile), which this one cannot take
    // the keyboard from.
    if (m_catching && m_holding && isKey(event) && watched->isWindowType() && watched != m_window &&
        QGuiApplication::modalWindow() == nullptr && hold(*static_cast<QKeyEvent *>(event))) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void KeyHold::releaseIfDue()
{
    if (!m_holding || !m_started || !m_window || !m_window->isActive()) {
        return;
    }
    m_holding = false;
    stopCatching();
    m_down.clear();
    // Sent one after the other in this turn: nothing typed later comes between.
    const std::vector<std::unique_ptr<QKeyEvent>> held = std::exchange(m_held, {});
    for (const auto &event : held) {
        if (!m_window) {
            break;
        }
        QGuiApplication::sendEvent(m_window, event.get());
    }
}

} // namespace vx
