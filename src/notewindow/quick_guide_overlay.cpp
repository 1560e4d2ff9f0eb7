/*
 * Draws snap guides on one transparent window per overlay and makes the click-through windows they
 * need. guideScreens() hands out screen ids and y-up frames; an overlay later finds its screen
 * again by that id. Lines reach the view through a model given to it at creation, and the window
 * shows only while the desktop composites.
 */
#include "notewindow/quick_guide_overlay.h"

#include "notewindow/quick_sticky_window.h"
#include "platform/compositing.h"
#include "platform/screen_frames.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace vx {

namespace {

QString screenId(const QScreen *screen)
{
    // An unnamed screen is known by its place in the list, such as "screen-1" for the second one,
    // so that id holds only while the list keeps its order.
    return screen->name().isEmpty() ? QStringLiteral("screen-%1").arg(QGuiApplication::screens().indexOf(screen))
                                    : screen->name();
}

QScreen *screenWithId(const QString &id)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screenId(screen) == id) {
            return screen;
        }
    }
    // An id that no longer matches, as after a screen was unplugged, falls back to the primary
    // screen.
    return QGuiApplication::primaryScreen();
}

} // namespace

QList<GuideScreen> guideScreens()
{
    QList<GuideScreen> screens;
    const double height = primaryScreenHeight();
    for (const QScreen *screen : QGuiApplication::screens()) {
        screens << GuideScreen{screenId(screen), fromQt(QRectF(screen->geometry()), height),
                               screen->devicePixelRatio()};
    }
    return screens;
}

QQuickWindow *makeClickThroughWindow(QQmlEngine &engine, const char *file, const QVariantMap &properties)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/NoteWindow/") + QLatin1String(file)));
    auto *window = qobject_cast<QQuickWindow *>(component.createWithInitialProperties(properties));
    if (!window) {
        qFatal("%s did not make a window: %s", file, qPrintable(component.errorString()));
    }
    // Setting the flags here replaces whatever the QML root declared, so every window made by this
    // function behaves alike.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                     Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    return window;
}

QuickGuideOverlay::QuickGuideOverlay(QQmlEngine &engine, const GuideScreen &screen)
    : m_lines(new GuideLineModel),
      m_window(makeClickThroughWindow(engine, "GuideOverlay.qml", {{QStringLiteral("lines"), QVariant::fromValue(m_lines)}}))
{
    // The view needs the model as an initial property, so the model exists before the window and
    // can be handed to its owner only now.
    m_lines->setParent(m_window);
    m_window->setScreen(screenWithId(screen.id));
    m_window->setGeometry(toQt(screen.frame, primaryScreenHeight()).toRect());
    // With the window as context, the connection ends when the window does, and the captured
    // pointer is not used after that. Compositing coming back shows nothing by itself; the next
    // orderFront() does.
    QObject::connect(&Compositing::shared(), &Compositing::activeChanged, m_window, [window = m_window](bool active) {
        if (!active) {
            window->hide();
        }
    });
}

QuickGuideOverlay::~QuickGuideOverlay()
{
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
}

void QuickGuideOverlay::setLines(const QList<GuideLine> &lines, bool animated)
{
    m_lines->setLines(lines, animated);
}

void QuickGuideOverlay::orderFront()
{
    // A transparent window over a whole screen blacks the screen out where
    // nothing composites: the guides are drawn only where something does.
    if (Compositing::shared().active()) {
        m_window->show();
    }
}

void QuickGuideOverlay::orderOut()
{
    m_window->hide();
}

bool QuickGuideOverlay::isVisible() const
{
    return m_window->isVisible();
}

} // namespace vx
