#include "notewindow/quick_drop_hint_window.h"

#include "notewindow/quick_sticky_window.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace vx {

QuickDropHintWindow::QuickDropHintWindow(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/NoteWindow/DropHintWindow.qml")));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    if (!m_window) {
        qFatal("DropHintWindow.qml did not make a window: %s", qPrintable(component.errorString()));
    }
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                       Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
}

QuickDropHintWindow::~QuickDropHintWindow()
{
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
}

void QuickDropHintWindow::setName(const QString &name)
{
    m_window->setProperty("name", name);
}

void QuickDropHintWindow::setFrame(const Rect &frame)
{
    m_window->setGeometry(toQt(frame, primaryScreenHeight()).toRect());
}

void QuickDropHintWindow::orderFront()
{
    m_window->show();
    m_window->raise();
}

void QuickDropHintWindow::orderOut()
{
    m_window->hide();
}

} // namespace vx
