/*
 * Puts one sticky on the desktop as a frameless QML window and translates between Qt's events and
 * the controller. The constructor makes the bare window, attach() adds the scene once there is a
 * controller, and detach() takes both away again. Input enters through eventFilter(), where held
 * keys come first and presses then start a resize or a move that lasts until release. Geometry
 * signals meet in geometryChanged(), which tells the user's changes from the window's own by the
 * rectangle setFrame() remembered. Frames are y-up outside this class and are flipped at its edge
 * with the primary screen's height.
 */
#include "notewindow/quick_sticky_window.h"

#include "notewindow/key_hold.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/sticky_geometry.h"
#include "ui/window_shape.h"
#include "platform/compositing.h"
#include "platform/floating_window.h"
#include "platform/screen_windows.h"
#include "platform/screen_frames.h"
#include "ui/first_frame.h"

#include <QActionGroup>
#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>
#include <vector>

// A statically linked QML plugin is left out of the program unless something refers to it; this
// import is that reference.
Q_IMPORT_QML_PLUGIN(Vellumix_FormattingPlugin)

namespace vx {

namespace {

// One compiled component per engine and view, kept for every sticky.
QQmlComponent &viewComponent(QQmlEngine &engine, const char *file)
{
    // The component is kept in a dynamic property of the engine named after the file, and the
    // engine is also its parent, so the cache lives exactly as long as the engine.
    const QByteArray key = QByteArrayLiteral("vellumixSticky") + file;
    auto *component = engine.property(key.constData()).value<QQmlComponent *>();
    if (!component) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const QUrl url(QStringLiteral("qrc:/qt/qml/Vellumix/NoteWindow/") + QLatin1String(file));
        component = new QQmlComponent(&engine, url, QQmlComponent::PreferSynchronous, &engine);
        engine.setProperty(key.constData(), QVariant::fromValue(component));
    }
    return *component;
}

QRect toDevice(const Rect &frame)
{
    const QRectF r = toQt(frame, primaryScreenHeight());
    return QRect(static_cast<int>(std::lround(r.x())), static_cast<int>(std::lround(r.y())),
                 static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())));
}

// Holds the frame connection for as long as its owner wants ticks; destroying the link ends them.
class QuickDisplayLink final : public DisplayLink {
public:
    explicit QuickDisplayLink(QMetaObject::Connection connection) : m_connection(std::move(connection)) {}
    ~QuickDisplayLink() override { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

Qt::CursorShape cursorFor(std::optional<WindowSnap::Edges> edges)
{
    using namespace WindowSnap;
    if (!edges) {
        return Qt::ArrowCursor;
    }
    const bool horizontal = *edges & (left | right);
    const bool vertical = *edges & (top | bottom);
    if (horizontal && vertical) {
        // Left with top, or right with bottom, lies on the diagonal falling to the right and takes
        // the F cursor; top right and bottom left take the B cursor.
        const bool falling = (*edges & left && *edges & top) || (*edges & right && *edges & bottom);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

// Loads both views ahead of the first sticky, so that creating one later finds its components
// already in the engine.
void QuickStickyWindow::prepare(QQmlEngine &engine)
{
    viewComponent(engine, "StickyWindow.qml");
    viewComponent(engine, "StickyStage.qml");
}

QuickStickyWindow::QuickStickyWindow(QQmlEngine &engine, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    QQmlComponent &component = viewComponent(engine, "StickyWindow.qml");
    QObject *made = component.create();
    m_window = qobject_cast<QQuickWindow *>(made);
    if (!m_window) {
        qFatal("StickyWindow.qml did not make a window: %s", qPrintable(component.errorString()));
    }
    m_window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::NoDropShadowWindowHint);
    m_window->setColor(Qt::transparent);
    m_window->installEventFilter(this);
    // What is typed before the page can take it waits for the page.
    m_keys = new KeyHold(m_window, this);
    m_keys->setPageInput([this]() -> QObject * { return pageInput(); });
    m_keys->setKeyboardNow([this] { return keyboardNow(); });
    // One change of frame can emit several of these signals. They share a slot that compares whole
    // rectangles, so repeats for the same geometry are dropped there.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        connect(m_window, signal, this, &QuickStickyWindow::geometryChanged);
    }
    connect(m_window, &QWindow::activeChanged, this, [this] {
        // There is no controller before attach() or after detach(), yet the window can still gain
        // or lose activation.
        if (!m_controller) {
            return;
        }
        if (m_window->isActive()) {
            m_controller->windowBecameKey();
        } else {
            m_controller->windowResignedKey();
        }
    });
}

QuickStickyWindow::~QuickStickyWindow()
{
    // Held keys are dropped first, and the filter comes off before hiding, so the events of
    // closing down no longer reach this half-destroyed object.
    m_keys->drop();
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window->hide();
        m_window->deleteLater();
    }
}

void QuickStickyWindow::attach(NoteWindowController *controller)
{
    m_controller = controller;
    // The state gets the real paper height before the scene is built, so the scene's bindings
    // start from it.
    controller->state()->setPaperHeight(StickyGeometry::paperOf(frame()).height);
    // The scene comes with its controller.
    QQmlComponent &component = viewComponent(*qmlEngine(m_window), "StickyStage.qml");
    auto *stage = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}}));
    if (!stage) {
        qFatal("StickyStage.qml did not make an item: %s", qPrintable(component.errorString()));
    }
    // The first call gives the stage an owner and lets findChild() reach it through the window;
    // the second makes it part of the drawn scene. An item needs both.
    stage->setParent(m_window->contentItem());
    stage->setParentItem(m_window->contentItem());
    m_stage = stage;
    // Where nothing composites, the window is only its paper.
    new WindowShape(m_window, m_window->findChild<QQuickItem *>(QStringLiteral("paper")),
                    [](const QQuickItem &paper) { return paper.property("radius").toDouble(); },
                    Compositing::shared());
}

void QuickStickyWindow::detach()
{
    // Cleared before the stage is deleted, so that events caused by the deletion find no
    // controller to call.
    m_controller = nullptr;
    delete m_stage;
}

QQuickItem *QuickStickyWindow::pageSlot() const
{
    return m_window->findChild<QQuickItem *>(QStringLiteral("pageSlot"));
}

QQuickItem *QuickStickyWindow::pageInput() const
{
    // The web view takes keys through an item of the engine's own, made for
    // its render process, which passes them on to the page whether or not
    // its window has the keyboard.
    QQuickItem *slot = pageSlot();
    if (!slot) {
        return nullptr;
    }
    // Searches the visual tree depth first with a stack of its own. It follows childItems()
    // because an item's visual children need not be its QObject children.
    std::vector<QQuickItem *> items{slot};
    while (!items.empty()) {
        QQuickItem *item = items.back();
        items.pop_back();
        if (item->inherits("QtWebEngineCore::RenderWidgetHostViewQtDelegateItem")) {
            return item;
        }
        const QList<QQuickItem *> children = item->childItems();
        items.insert(items.end(), children.begin(), children.end());
    }
    return nullptr;
}

// Tells whether the keyboard is here, was taken by a window brought in front, or cannot be judged.
// With the active window A and the front-to-back order A, self, the answer is broughtInFront
// unless A is a sticky still coming up; with self, A it is unknown. A missing id or window list
// also gives unknown.
KeyHold::KeyboardNow QuickStickyWindow::keyboardNow() const
{
    using Now = KeyHold::KeyboardNow;
    const std::optional<quint32> active = FloatingWindow::activeWindowId();
    if (!active || !m_window) {
        return Now::unknown;
    }
    const auto self = static_cast<quint32>(m_window->winId());
    if (*active == self) {
        return Now::here;
    }
    const std::optional<QList<ScreenWindow>> stack = ScreenWindowLister::live()->onScreen();
    if (!stack) {
        return Now::unknown;
    }
    // Front to back: a window that has the keyboard and stands in front of
    // this one was brought there after this one came up in front.
    for (const ScreenWindow &window : *stack) {
        if (window.number == self) {
            return Now::unknown;
        }
        if (window.number == *active) {
            return KeyHold::isComingStickyWindow(*active) ? Now::unknown : Now::broughtInFront;
        }
    }
    return Now::unknown;
}

void QuickStickyWindow::pageStarted()
{
    m_keys->pageStarted();
}

// Calls `done` at once with a null image when there is nothing to grab, and otherwise later with
// the grabbed one. Callers must cope with both orders. The wait is tied to this object, so `done`
// is not called after its destruction.
void QuickStickyWindow::snapshotPage(std::function<void(const QImage &image)> done)
{
    QQuickItem *slot = pageSlot();
    // Qt grabs only what is on screen.
    QSharedPointer<QQuickItemGrabResult> grab =
        slot && m_window->isVisible() && slot->width() > 0 && slot->height() > 0 ? slot->grabToImage() : nullptr;
    if (!grab) {
        done(QImage());
        return;
    }
    // The connection's lambda and this record keep each other alive until the result is ready;
    // disconnecting breaks that circle.
    struct Pending {
        std::function<void(const QImage &)> done;
        QSharedPointer<QQuickItemGrabResult> grab;
        QMetaObject::Connection connection;
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->grab = grab;
    pending->connection = connect(grab.data(), &QQuickItemGrabResult::ready, this, [this, pending] {
        // Disconnecting may destroy the lambda together with its captured pointer, so a local copy
        // keeps the record alive to the end of the call.
        const std::shared_ptr<Pending> held = pending;
        QObject::disconnect(held->connection);
        const QImage image = held->grab->image();
        // The result is the sender of this very signal: it goes in a later turn.
        QMetaObject::invokeMethod(this, [gone = std::move(held->grab)] {}, Qt::QueuedConnection);
        if (auto finish = std::move(held->done)) {
            finish(image);
        }
    });
}

void QuickStickyWindow::dropKeyboardFocus()
{
    // The root item hands active focus on to the item that had it; an item
    // of its own takes it away from the page.
    if (auto *sink = m_window->findChild<QQuickItem *>(QStringLiteral("keySink"))) {
        sink->forceActiveFocus();
    }
}

Rect QuickStickyWindow::frame() const
{
    return fromQt(QRectF(m_window->geometry()), primaryScreenHeight());
}

void QuickStickyWindow::setFrame(const Rect &frame)
{
    const QRect device = toDevice(frame);
    // Stored before the call below, because the geometry signals may arrive during it and must
    // already find the rectangle to compare with. The rounded device rectangle is stored, as that
    // is what the window reports back.
    m_lastSet = device;
    m_window->setGeometry(device);
}

void QuickStickyWindow::setFrameFollowingUser(const Rect &frame)
{
    // Forgetting the last set rectangle makes geometryChanged() treat this frame as the user's own
    // move and report it to the controller.
    m_lastSet = QRect();
    m_window->setGeometry(toDevice(frame));
}

void QuickStickyWindow::geometryChanged()
{
    const QRect now = m_window->geometry();
    if (now == m_lastSeen) {
        return;
    }
    const QRect before = std::exchange(m_lastSeen, now);
    // The paper height follows each change, including those from setFrame(); only the reports to
    // the controller below are held back for an echo.
    if (m_controller) {
        m_controller->state()->setPaperHeight(StickyGeometry::paperOf(frame()).height);
    }
    // The echo of a frame this window set itself is not the user's doing.
    if (!m_controller || now == m_lastSet) {
        return;
    }
    // With y running up, a change of height at a fixed top left moves the bottom edge: growing
    // from 300 to 340 lowers it by 40. It therefore counts as a move as well as a resize, whereas
    // widening to the right is only a resize.
    if (now.topLeft() != before.topLeft() || now.height() != before.height()) {
        m_controller->windowMoved();
    }
    if (now.size() != before.size()) {
        m_controller->windowResized();
    }
}

// Ticks once per frame shown until the returned link is destroyed. The signal may come from the
// render thread; with this object as context, the tick runs on this object's thread. The clock's
// count is divided by 1000, so 1500 arrives as 1.5.
std::unique_ptr<DisplayLink> QuickStickyWindow::displayLink(std::function<void(double now)> tick)
{
    auto connection = connect(m_window, &QQuickWindow::frameSwapped, this, [this, tick = std::move(tick)] {
        // Ask for the next frame, so the link keeps pace with the display.
        m_window->update();
        tick(static_cast<double>(m_clock.now().count()) / 1000.0);
    });
    // Starts the chain: an idle window swaps no frames, so without this request the first tick
    // might not come.
    m_window->update();
    return std::make_unique<QuickDisplayLink>(connection);
}

void QuickStickyWindow::setFloating(bool floating)
{
    const bool visible = m_window->isVisible();
    m_window->setFlag(Qt::WindowStaysOnTopHint, floating);
    // Changing a window flag can hide the window on some platforms. One that was showing is shown
    // again, and one that was ordered out stays out.
    if (visible && !m_window->isVisible()) {
        m_window->show();
    }
}

void QuickStickyWindow::setAlpha(double alpha, double seconds)
{
    if (seconds <= 0) {
        setOpacityWhenDrawn(*m_window, alpha);
        return;
    }
    // No start value is set, so the fade begins at the opacity the window has when it starts. A
    // duration of 0.25 seconds becomes 250 milliseconds, and the animation deletes itself at the
    // end.
    auto *fade = new QPropertyAnimation(m_window, "opacity", m_window);
    fade->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    fade->setEndValue(alpha);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuickStickyWindow::setDarkAppearance(bool dark)
{
    m_dark = dark;
}

void QuickStickyWindow::setMinimumSize(Size size)
{
    // Rounded up, so the whole-pixel minimum is not smaller than the one asked for: 180.2 becomes
    // 181.
    m_window->setMinimumSize(QSize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height))));
}

void QuickStickyWindow::setAccessibleTitle(const QString &title)
{
    m_window->setTitle(title);
}

void QuickStickyWindow::orderFront(bool makeKey)
{
    showWhenDrawn(*m_window);
    m_window->raise();
    if (makeKey) {
        // Announced before activation is requested, so that the key hold is ready for whatever is
        // typed while the focus is on its way.
        m_keys->expectFocus();
        m_window->requestActivate();
    }
}

void QuickStickyWindow::orderOut()
{
    m_window->hide();
}

bool QuickStickyWindow::isKey() const
{
    return m_window->isActive();
}

std::optional<Rect> QuickStickyWindow::screenVisibleFrame() const
{
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    // The available geometry leaves out space reserved by the desktop, such as panels and docks.
    return fromQt(QRectF(screen->availableGeometry()), primaryScreenHeight());
}

namespace {

// Entries become actions; each action keeps its entry's index path.
void fill(QMenu &menu, const QList<StickyMenuEntry> &entries, QHash<QAction *, StickyMenuEntry> &chosen)
{
    using Kind = StickyMenuEntry::Kind;
    // Made at the first choice of this menu level. Choices on one level exclude each other, while
    // a submenu gets its own group through the recursive call.
    QActionGroup *choices = nullptr;
    for (const auto &entry : entries) {
        switch (entry.kind) {
        case Kind::separator:
            menu.addSeparator();
            break;
        case Kind::text:
            menu.addAction(entry.label)->setEnabled(false);
            break;
        case Kind::submenu:
            fill(*menu.addMenu(entry.label), entry.children, chosen);
            break;
        default: {
            QAction *action = menu.addAction(entry.label);
            action->setEnabled(entry.enabled);
            if (entry.kind == Kind::choice || entry.kind == Kind::toggle) {
                action->setCheckable(true);
                action->setChecked(entry.checked);
            }
            if (entry.kind == Kind::choice) {
                if (!choices) {
                    choices = new QActionGroup(&menu);
                }
                choices->addAction(action);
            }
            // Only entries that can be picked are recorded, each as a copy; separators, plain
            // texts and submenu titles are not, so showMenu() cannot return them.
            chosen.insert(action, entry);
        }
        }
    }
}

} // namespace

std::optional<StickyMenuEntry> QuickStickyWindow::showMenu(const QList<StickyMenuEntry> &entries, Point at)
{
    QMenu menu;
    QHash<QAction *, StickyMenuEntry> chosen;
    fill(menu, entries, chosen);
    // The point travels as an empty rectangle, because the conversion from y-up window coordinates
    // works on rectangles.
    const QPoint global = m_window->mapToGlobal(toItem(Rect{at.x, at.y, 0, 0}, m_window->height()).topLeft().toPoint());
    // Runs its own event loop until the menu closes, so other events are handled before this
    // returns. Dismissing the menu gives a null action.
    QAction *picked = menu.exec(global);
    if (!picked || !chosen.contains(picked)) {
        return std::nullopt;
    }
    return chosen.value(picked);
}

void QuickStickyWindow::updateCursor(Point windowPoint)
{
    const Qt::CursorShape shape = cursorFor(m_controller->resizeEdgesAt(windowPoint));
    // This runs on pointer moves outside a drag, so the cursor is set only when its shape differs.
    if (m_window->cursor().shape() != shape) {
        m_window->setCursor(shape);
    }
}

bool QuickStickyWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Held keys are offered first, even while no controller is attached, so nothing below sees an
    // event the key hold has taken.
    if (watched == m_window && m_keys->take(event)) {
        return true;
    }
    if (watched != m_window || !m_controller) {
        return QObject::eventFilter(watched, event);
    }
    const double height = m_window->height();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        const Point at = fromItem(mouse->position(), height);
        const Point screen = fromQt(mouse->globalPosition(), primaryScreenHeight());
        m_controller->pointerDown(at, screen, mouse->modifiers() & Qt::ControlModifier);
        // Edges are tested before the bar, so a press where the two overlap resizes. That press is
        // consumed, while one on the bar goes on to the scene, where the items under the pointer
        // still receive it.
        if (const auto edges = m_controller->resizeEdgesAt(at)) {
            m_controller->beginResize(*edges, screen);
            m_drag = Drag::resize;
            return true;
        }
        if (m_controller->isOnBar(at)) {
            m_controller->barPressed(1, screen);
            m_drag = Drag::move;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Point at = fromItem(mouse->position(), height);
        // A resize begun by the preceding press stays a resize; a double click elsewhere on the
        // bar is reported with a count of 2.
        if (mouse->button() == Qt::LeftButton && m_drag != Drag::resize && m_controller->isOnBar(at)) {
            m_controller->barPressed(2, fromQt(mouse->globalPosition(), primaryScreenHeight()));
            m_drag = Drag::move;
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Point screen = fromQt(mouse->globalPosition(), primaryScreenHeight());
        // Control suspends snapping for as long as it is held. The two drag calls take opposite
        // flags: with Control down, dragResize() gets false and barDragged() gets true.
        const bool snapping = !(mouse->modifiers() & Qt::ControlModifier);
        if (m_drag == Drag::resize) {
            m_controller->dragResize(screen, snapping);
            return true;
        }
        if (m_drag == Drag::move) {
            m_controller->barDragged(screen, !snapping);
            return true;
        }
        updateCursor(fromItem(mouse->position(), height));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        // The drag is cleared before the controller is called, so anything those calls set off
        // already finds it finished.
        const Drag drag = std::exchange(m_drag, Drag::none);
        if (drag == Drag::resize) {
            m_controller->endResize();
        } else if (drag == Drag::move) {
            m_controller->barReleased(fromQt(mouse->globalPosition(), primaryScreenHeight()),
                                      mouse->modifiers() & Qt::ControlModifier);
        }
        // Reported after the drag has ended, and for left releases without a drag too, matching
        // the pointerDown() of each left press.
        m_controller->pointerUp(fromQt(mouse->globalPosition(), primaryScreenHeight()));
        // Only a resize's release is consumed, as its press was. The scene saw the press of a bar
        // drag and needs the release to go with it.
        if (drag == Drag::resize) {
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_controller->keyPressed(key->key(), key->modifiers())) {
            return true;
        }
        break;
    }
    case QEvent::Close:
        // Ignoring the event keeps Qt from closing the window; whether it goes is left to the
        // controller.
        event->ignore();
        m_controller->closeRequested();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vx
