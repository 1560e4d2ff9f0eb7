#include "copilot/quick_copilot_window.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_CopilotPlugin)

namespace vx {

QuickCopilotWindow::QuickCopilotWindow(QQmlEngine &engine)
    : m_shaped(engine, "qrc:/qt/qml/Vellumix/Copilot/CopilotWindow.qml", [this] { return mask(); })
{
    window()->setObjectName(QStringLiteral("copilotWindow"));
}

QuickCopilotWindow::~QuickCopilotWindow()
{
    // Gone at once, with the view model it reads still alive: its bindings
    // never see the model go.
    if (QQuickWindow *gone = window()) {
        gone->hide();
        delete gone;
    }
}

void QuickCopilotWindow::setView(CopilotViewModel *view)
{
    window()->setProperty("view", QVariant::fromValue<QObject *>(view));
}

void QuickCopilotWindow::setFrame(const QRect &frame)
{
    window()->setGeometry(frame);
}

void QuickCopilotWindow::orderFront()
{
    m_shaped.showInFront();
}

void QuickCopilotWindow::orderOut()
{
    giveBackKeyboard();
    window()->hide();
}

void QuickCopilotWindow::takeKeyboard()
{
    if (window()->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        window()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    window()->requestActivate();
}

void QuickCopilotWindow::giveBackKeyboard()
{
    if (!window()->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        window()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
}

namespace {

// Pop-ups (a button's tip) draw in the window's overlay, over the shapes and
// past them: the window takes their place too, or they show cut off where
// no shape is, as if behind the panel.
void addPopups(const QQuickItem &content, QRegion &region)
{
    for (const QQuickItem *layer : content.childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (const QQuickItem *popup : layer->childItems()) {
            if (popup->isVisible() && popup->opacity() > 0.01 && popup->width() > 0) {
                region += popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height())).toAlignedRect();
            }
        }
    }
}

} // namespace

QRegion QuickCopilotWindow::shapes() const
{
    QRegion region = m_shaped.itemShapes({"copilotPill", "copilotPanel"});
    addPopups(*window()->contentItem(), region);
    return region;
}

QRegion QuickCopilotWindow::mask() const
{
    // Before the view is laid out, the place where the pill first stands
    // (the top centre) takes the window's first frame.
    if (const QRegion shown = shapes(); !shown.isEmpty()) {
        return shown;
    }
    constexpr int kFirstWidth = 120;
    constexpr int kFirstHeight = 48;
    return QRegion((window()->width() - kFirstWidth) / 2, 0, kFirstWidth, kFirstHeight);
}

} // namespace vx
