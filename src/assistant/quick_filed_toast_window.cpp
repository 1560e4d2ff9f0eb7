#include "assistant/quick_filed_toast_window.h"

#include "notewindow/quick_sticky_window.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegion>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_AssistantPlugin)

namespace vx {

QuickFiledToastWindow::QuickFiledToastWindow(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Assistant/FiledToastWindow.qml")));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    if (!m_window) {
        qFatal("FiledToastWindow.qml did not make a window: %s", qPrintable(component.errorString()));
    }
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::NoDropShadowWindowHint);
    QObject::connect(m_window.data(), &QQuickWindow::afterAnimating, m_window.data(), [this] { followToast(); });
}

QuickFiledToastWindow::~QuickFiledToastWindow()
{
    if (m_window) {
        m_window->setProperty("view", QVariant::fromValue<QObject *>(nullptr));
        m_window->hide();
        m_window->deleteLater();
    }
}

void QuickFiledToastWindow::setView(FiledToastView *view)
{
    m_window->setProperty("view", QVariant::fromValue(view));
    followToast();
}

void QuickFiledToastWindow::setFrame(const Rect &frame)
{
    m_window->setGeometry(toQt(frame, primaryScreenHeight()).toRect());
}

void QuickFiledToastWindow::orderFront()
{
    m_window->show();
    m_window->raise();
}

void QuickFiledToastWindow::orderOut()
{
    m_window->hide();
}

void QuickFiledToastWindow::followToast()
{
    // The transparent rest of the panel lets clicks through to what lies
    // behind it; the shadow's margin stays part of the toast.
    constexpr int kShadowRoom = 16;
    const QRect area = m_window->property("toastArea").toRectF().toAlignedRect();
    const QRegion mask = area.isEmpty() ? QRegion(0, 0, 1, 1)
                                        : QRegion(area.adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom));
    if (m_window->mask() != mask) {
        m_window->setMask(mask);
    }
}

} // namespace vx
