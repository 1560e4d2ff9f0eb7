#include "assistant/quick_filed_toast_window.h"

#include "platform/compositing.h"
#include "platform/screen_frames.h"
#include "ui/window_shape.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_AssistantPlugin)

namespace vx {

QuickFiledToastWindow::QuickFiledToastWindow(QQmlEngine &engine)
    : m_shaped(engine, "qrc:/qt/qml/Vellumix/Assistant/FiledToastWindow.qml", [this] { return mask(); }, "view")
{
    QObject::connect(&Compositing::shared(), &Compositing::activeChanged, window(), [this] { m_shaped.followShape(); });
}

void QuickFiledToastWindow::setView(FiledToastView *view)
{
    window()->setProperty("view", QVariant::fromValue(view));
    m_shaped.followShape();
}

void QuickFiledToastWindow::setFrame(const Rect &frame)
{
    window()->setGeometry(toQt(frame, primaryScreenHeight()).toRect());
}

void QuickFiledToastWindow::orderFront()
{
    window()->show();
    window()->raise();
}

void QuickFiledToastWindow::orderOut()
{
    window()->hide();
}

QRegion QuickFiledToastWindow::mask() const
{
    // The transparent rest of the panel lets clicks through to what lies
    // behind it; the shadow's margin stays part of the toast.
    // Without compositing the shadow would be painted black: the panel is
    // then only the toast itself.
    constexpr int kShadowRoom = 16;
    const QRectF toast = window()->property("toastArea").toRectF();
    const QRect area = toast.toAlignedRect();
    if (area.isEmpty()) {
        return QRegion(0, 0, 1, 1);
    }
    if (Compositing::shared().active()) {
        return QRegion(area.adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom));
    }
    const auto *item = window()->findChild<QQuickItem *>(QStringLiteral("filedToast"));
    return WindowShape::roundedRegion(toast, item ? item->property("shapeRadius").toDouble() : 0);
}

} // namespace vx
