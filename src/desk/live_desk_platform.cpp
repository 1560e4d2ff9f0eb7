/*
 * Answers the desk's questions from Qt's application state, apart from the window stack, which a
 * separate lister reads. Positions and frames go from Qt's y-down coordinates to the desk's points
 * through fromQt and the primary screen's height. The state is asked for again on each call and
 * not kept here.
 */
#include "desk/live_desk_platform.h"

#include "notewindow/quick_drop_hint_window.h"
#include "notewindow/quick_guide_overlay.h"
#include "platform/reduce_motion.h"
#include "platform/screen_frames.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vx {

LiveDeskPlatform::LiveDeskPlatform(QQmlEngine &engine, Defaults &defaults)
    : m_engine(engine), m_defaults(defaults), m_screenWindows(ScreenWindowLister::live())
{
}

LiveDeskPlatform::~LiveDeskPlatform() = default;

QList<Rect> LiveDeskPlatform::visibleFrames() const
{
    return screenVisibleFrames();
}

std::optional<Rect> LiveDeskPlatform::mainScreenFrame() const
{
    const QWindow *key = QGuiApplication::focusWindow();
    // A focus window without a screen is treated like no focus window: the primary screen stands
    // in, and it is null only when there are no screens.
    const QScreen *screen = key && key->screen() ? key->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return fromQt(QRectF(screen->availableGeometry()), primaryScreenHeight());
}

double LiveDeskPlatform::primaryHeight() const
{
    return primaryScreenHeight();
}

Point LiveDeskPlatform::mouseLocation() const
{
    // The primary screen's height is used whichever screen the pointer is on, so that points from
    // different screens share one coordinate system.
    return fromQt(QPointF(QCursor::pos()), primaryScreenHeight());
}

bool LiveDeskPlatform::mouseButtonDown() const
{
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

bool LiveDeskPlatform::anyButtonDown() const
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool LiveDeskPlatform::commandHeld() const
{
    // Asks the system for the keys held now, whereas keyboardModifiers() would give the state Qt
    // last learned from events.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool LiveDeskPlatform::hasKeyWindow() const
{
    return QGuiApplication::focusWindow() != nullptr;
}

DeskPlatform::KeyWindow LiveDeskPlatform::keyWindow() const
{
    const QWindow *key = QGuiApplication::focusWindow();
    if (!key) {
        return KeyWindow::none;
    }
    const QString name = key->objectName();
    // Windows are told apart by object name alone, so renaming either of these two would make it
    // count as `other`.
    if (name == QLatin1String(kSignInWindowName) || name == QLatin1String(kMainWindowName)) {
        return KeyWindow::home;
    }
    return KeyWindow::other;
}

void LiveDeskPlatform::activate()
{
    if (QWindow *window = QGuiApplication::focusWindow()) {
        window->requestActivate();
    }
}

QList<DropTargets::OwnWindow> LiveDeskPlatform::otherWindows() const
{
    // Click-through windows (guides, the drop hint) hide nothing.
    QList<DropTargets::OwnWindow> windows;
    const double height = primaryScreenHeight();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // Visibility is tested before winId(), which would create a native window for one that has
        // none yet. The frame geometry includes the title bar and borders, so they cover what lies
        // beneath too.
        if (window->isVisible() && window->opacity() > 0 && !(window->flags() & Qt::WindowTransparentForInput)) {
            windows << DropTargets::OwnWindow{static_cast<quint32>(window->winId()),
                                              DropLayer::other(fromQt(QRectF(window->frameGeometry()), height)), true};
        }
    }
    return windows;
}

std::optional<QList<ScreenWindow>> LiveDeskPlatform::screenWindows() const
{
    return m_screenWindows->onScreen();
}

std::unique_ptr<DropHintWindow> LiveDeskPlatform::makeDropHint()
{
    return std::make_unique<QuickDropHintWindow>(m_engine);
}

QList<GuideScreen> LiveDeskPlatform::guideScreens() const
{
    // Without the qualifier the name would find this method and call itself without end.
    return vx::guideScreens();
}

std::unique_ptr<GuideOverlay> LiveDeskPlatform::makeGuideOverlay(const GuideScreen &screen)
{
    return std::make_unique<QuickGuideOverlay>(m_engine, screen);
}

bool LiveDeskPlatform::reduceMotion() const
{
    // Qualified because the member of the same name hides the free function, and it takes no
    // argument.
    return vx::reduceMotion(m_defaults);
}

} // namespace vx
