#include "copilot/quick_copilot_window.h"

#include "platform/floating_window.h"
#include "ui/item_tree.h"
#include "ui/window_shape.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_CopilotPlugin)

namespace vx {

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                   Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

// The shapes of the window, by their names in the view.
constexpr const char *kShapes[] = {"copilotPill", "copilotPanel"};

double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

} // namespace

QuickCopilotWindow::QuickCopilotWindow(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Copilot/CopilotWindow.qml")));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    if (!m_window) {
        qFatal("CopilotWindow.qml did not make a window: %s", qPrintable(component.errorString()));
    }
    m_window->setObjectName(QStringLiteral("copilotWindow"));
    m_window->setFlags(kFlags);
    QObject::connect(m_window.data(), &QQuickWindow::afterAnimating, m_window.data(), [this] { followShapes(); });
}

QuickCopilotWindow::~QuickCopilotWindow()
{
    // Gone at once, with the view model it reads still alive: its bindings
    // never see the model go.
    if (m_window) {
        m_window->hide();
        delete m_window.data();
    }
}

void QuickCopilotWindow::setView(CopilotViewModel *view)
{
    m_window->setProperty("view", QVariant::fromValue<QObject *>(view));
}

void QuickCopilotWindow::setFrame(const QRect &frame)
{
    m_window->setGeometry(frame);
}

void QuickCopilotWindow::orderFront()
{
    followShapes();
    FloatingWindow::showInFront(*m_window);
}

void QuickCopilotWindow::orderOut()
{
    giveBackKeyboard();
    m_window->hide();
}

void QuickCopilotWindow::takeKeyboard()
{
    if (m_window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        m_window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    m_window->requestActivate();
}

void QuickCopilotWindow::giveBackKeyboard()
{
    if (!m_window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        m_window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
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
    QRegion region;
    addPopups(*m_window->contentItem(), region);
    for (const char *name : kShapes) {
        const QQuickItem *item = findItem(m_window->contentItem(), QLatin1String(name));
        if (!item || !item->isVisible() || effectiveOpacity(item) <= 0.01 || item->width() <= 0) {
            continue;
        }
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        region += WindowShape::roundedRegion(rect, item->property("shapeRadius").toDouble());
    }
    return region;
}

void QuickCopilotWindow::followShapes()
{
    QRegion mask = shapes();
    // An empty mask would unshape the window: before the view is laid out,
    // the place where the pill first stands (the top centre) takes it.
    if (mask.isEmpty()) {
        constexpr int kFirstWidth = 120;
        constexpr int kFirstHeight = 48;
        mask = QRegion((m_window->width() - kFirstWidth) / 2, 0, kFirstWidth, kFirstHeight);
    }
    if (m_window->mask() != mask) {
        m_window->setMask(mask);
    }
}

} // namespace vx
