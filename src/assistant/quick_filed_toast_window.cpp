#include "assistant/quick_filed_toast_window.h"

#include "ui/window_shape.h"
#include "platform/compositing.h"
#include "platform/screen_frames.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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
    QObject::connect(&Compositing::shared(), &Compositing::activeChanged, m_window.data(), [this] { followToast(); });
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
    // Without compositing the shadow would be painted black: the panel is
    // then only the toast itself.
    constexpr int kShadowRoom = 16;
    const QRectF toast = m_window->property("toastArea").toRectF();
    const QRect area = toast.toAlignedRect();
    QRegion mask;
    if (area.isEmpty()) {
        mask = QRegion(0, 0, 1, 1);
    } else if (Compositing::shared().active()) {
        mask = QRegion(area.adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom));
    } else {
        const auto *item = m_window->findChild<QQuickItem *>(QStringLiteral("filedToast"));
        mask = WindowShape::roundedRegion(toast, item ? item->property("shapeRadius").toDouble() : 0);
    }
    if (m_window->mask() != mask) {
        m_window->setMask(mask);
    }
}

} // namespace vx
