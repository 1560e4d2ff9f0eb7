/*
 * Builds a Qt Quick window from QML and keeps its mask equal to what the owner's function returns.
 * That function is asked before the window is shown in front and again on each frame, and it can
 * build its answer from named items in the scene. The window outlives this object until the event
 * loop deletes it.
 */
#include "ui/shaped_window.h"

#include "platform/floating_window.h"
#include "ui/item_tree.h"
#include "ui/window_shape.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace vx {

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                   Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

double effectiveOpacity(const QQuickItem *item)
{
    // opacity() is the item's own value, so the parents are multiplied in: 0.5 inside 0.5 shows at
    // 0.25.
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

} // namespace

ShapedWindow::ShapedWindow(QQmlEngine &engine, const char *qmlFile, Shape shape, const char *modelProperty)
    : m_shape(std::move(shape)), m_modelProperty(modelProperty)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(qmlFile)));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    if (!m_window) {
        qFatal("%s did not make a window: %s", qmlFile, qPrintable(component.errorString()));
    }
    m_window->setFlags(kFlags);
    QObject::connect(m_window.data(), &QQuickWindow::afterAnimating, m_window.data(), [this] { followShape(); });
}

ShapedWindow::~ShapedWindow()
{
    if (m_window) {
        if (m_modelProperty) {
            // The window lives on until the event loop runs, so it lets go of the model now.
            m_window->setProperty(m_modelProperty, QVariant::fromValue<QObject *>(nullptr));
        }
        m_window->hide();
        m_window->deleteLater();
    }
}

void ShapedWindow::followShape()
{
    const QRegion mask = m_shape();
    if (m_window->mask() != mask) {
        m_window->setMask(mask);
    }
}

void ShapedWindow::showInFront()
{
    // Done first, so the window is already masked when it appears.
    followShape();
    FloatingWindow::showInFront(*m_window);
}

QRegion ShapedWindow::itemShapes(std::initializer_list<const char *> names) const
{
    QRegion region;
    for (const char *name : names) {
        const QQuickItem *item = findItem(m_window->contentItem(), QLatin1String(name));
        if (!item || !item->isVisible() || effectiveOpacity(item) <= 0.01 || item->width() <= 0) {
            continue;
        }
        // Scene coordinates include the parents' offsets and scaling. An item without a
        // shapeRadius converts to 0 and gets square corners.
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        region += WindowShape::roundedRegion(rect, item->property("shapeRadius").toDouble());
    }
    return region;
}

} // namespace vx
