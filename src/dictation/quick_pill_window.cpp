#include "dictation/quick_pill_window.h"
#include "ui/item_tree.h"

#include "ui/window_shape.h"
#include "platform/floating_window.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_DictationPlugin)

namespace vx {

namespace {

// The glass shapes of the pill, by their names in PillView.qml.
constexpr const char *kShapes[] = {"pillBubble", "pillCapsule", "pillCancel", "pillCommit", "pillReceipt"};

double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

} // namespace

QuickPillWindow::QuickPillWindow(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Dictation/PillWindow.qml")));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    if (!m_window) {
        qFatal("PillWindow.qml did not make a window: %s", qPrintable(component.errorString()));
    }
    m_window->setObjectName(QStringLiteral("dictationPill"));
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::NoDropShadowWindowHint);
    QObject::connect(m_window.data(), &QQuickWindow::afterAnimating, m_window.data(), [this] { followShapes(); });
}

QuickPillWindow::~QuickPillWindow()
{
    if (m_window) {
        m_window->setProperty("model", QVariant::fromValue<QObject *>(nullptr));
        m_window->hide();
        m_window->deleteLater();
    }
}

void QuickPillWindow::setModel(PillViewModel *model)
{
    m_window->setProperty("model", QVariant::fromValue<QObject *>(model));
}

void QuickPillWindow::setFrame(const QRect &frame)
{
    m_window->setGeometry(frame);
}

void QuickPillWindow::orderFront()
{
    followShapes();
    FloatingWindow::showInFront(*m_window);
}

void QuickPillWindow::orderOut()
{
    m_window->hide();
}

QRegion QuickPillWindow::shapes() const
{
    QRegion region;
    for (const char *name : kShapes) {
        const QQuickItem *item = part(QLatin1String(name));
        if (!item || !item->isVisible() || effectiveOpacity(item) <= 0.01) {
            continue;
        }
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        region += WindowShape::roundedRegion(rect, item->property("shapeRadius").toDouble());
    }
    return region;
}

QQuickItem *QuickPillWindow::part(const QString &name) const
{
    return findItem(m_window->contentItem(), name);
}

void QuickPillWindow::followShapes()
{
    QRegion mask = shapes();
    // An empty mask would unshape the window. Before the view has laid
    // itself out, the place where the pill first stands (the bottom centre)
    // takes the window's first frame.
    if (mask.isEmpty()) {
        constexpr int kFirstWidth = 120;
        constexpr int kFirstHeight = 36;
        mask = QRegion((m_window->width() - kFirstWidth) / 2, m_window->height() - kFirstHeight, kFirstWidth,
                       kFirstHeight);
    }
    if (m_window->mask() != mask) {
        m_window->setMask(mask);
    }
}

} // namespace vx
