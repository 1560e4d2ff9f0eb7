/*
 * Shows the command palette in a frameless window of its own and takes it down again, one showing
 * at a time. A showing ties together a model, a view over it and a QML window. Losing focus, a new
 * show() or destruction cancels the model, whose onClose then calls close(false), and that call
 * does the teardown. Meanwhile an event filter on the application passes the window's keys to the
 * view.
 */
#include "mainwindow/command_palette_controller.h"

#include "mainwindow/open_flags.h"

#include "platform/compositing.h"
#include "platform/logging.h"
#include "ui/window_shape.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace vx {

namespace {

constexpr auto kView = "qrc:/qt/qml/Vellumix/MainWindow/CommandPaletteWindow.qml";

} // namespace

CommandPaletteController::CommandPaletteController(QQmlEngine &engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
}

CommandPaletteController::~CommandPaletteController()
{
    // The QPointer in onClose is still set here, as it is cleared only in QObject's own
    // destructor, so the cancel can still reach close(false).
    close(true);
}

QRect CommandPaletteController::placement(const QRect &available, QSize size)
{
    const double midX = available.x() + available.width() / 2.0;
    const double midY = available.y() + available.height() / 2.0;
    const double x = midX - size.width() * 0.5;
    // Centred, then lifted by a share of the available height: 400 high in an area of 1000 from y
    // 0 starts at 300, less 1000 times kRaise.
    const double y = midY - size.height() * 0.5 - available.height() * kRaise;
    return {QPoint(qRound(x), qRound(y)), size};
}

CommandPaletteView::Key CommandPaletteController::keyOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
        return CommandPaletteView::Key::Return;
    case Qt::Key_Enter:
        return CommandPaletteView::Key::Enter;
    case Qt::Key_Escape:
        return CommandPaletteView::Key::Escape;
    case Qt::Key_Down:
        return CommandPaletteView::Key::Down;
    case Qt::Key_Up:
        return CommandPaletteView::Key::Up;
    case Qt::Key_K:
        return CommandPaletteView::Key::K;
    default:
        return CommandPaletteView::Key::Other;
    }
}

void CommandPaletteController::show(std::unique_ptr<CommandPaletteModel> model, QWindow *over)
{
    // The previous showing ends before its model is replaced, so its onClose runs while m_model
    // still holds it.
    close(true);
    QScreen *screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    m_model = std::move(model);
    // Every way the showing ends tears the window down after the model's own
    // close; the teardown waits for the model to finish reporting.
    const auto previous = m_model->onClose;
    // The model is deleted later and may outlive this controller, so its callback holds a guarded
    // pointer rather than a bare this.
    QPointer<CommandPaletteController> self(this);
    m_model->onClose = [self, previous] {
        if (previous) {
            previous();
        }
        if (self) {
            self->close(false);
        }
    };
    // The view refers to the model, so it is made after it and goes before it.
    m_view = std::make_unique<CommandPaletteView>(*m_model);

    QQmlComponent component(&m_engine, QUrl(QString::fromLatin1(kView)));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(m_view.get())}});
    m_window = qobject_cast<QQuickWindow *>(object);
    if (!m_window) {
        qCCritical(lcApp).noquote() << "paleta não criada:" << component.errorString();
        delete object;
        m_view.reset();
        m_model.reset();
        return;
    }
    m_window->setObjectName(QString::fromLatin1(kObjectName));
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setColor(Qt::transparent);
    m_window->resize(kWidth, kHeight);
    // Where nothing composites, the window is only its card.
    new WindowShape(m_window, m_window->findChild<QQuickItem *>(QStringLiteral("paletteCard")),
                    [](const QQuickItem &card) { return card.property("radius").toDouble(); }, Compositing::shared());
    if (screen) {
        m_window->setScreen(screen);
        m_window->setGeometry(placement(screen->availableGeometry()));
    }
    // A new window may not be active yet. Only losing focus after having had it cancels the
    // palette.
    m_hadFocus = false;
    qApp->installEventFilter(this);
    connect(m_window, &QWindow::activeChanged, this, [this] {
        if (!m_window || !m_model) {
            return;
        }
        if (m_window->isActive()) {
            m_hadFocus = true;
        } else if (m_hadFocus) {
            m_model->cancel();
        }
    });
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void CommandPaletteController::close(bool cancelling)
{
    // Makes a repeated close harmless, as m_model is empty once a teardown has run.
    if (!m_model) {
        return;
    }
    if (cancelling && !m_model->finished()) {
        // Its close comes back here without cancelling.
        m_model->cancel();
        return;
    }
    qApp->removeEventFilter(this);
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
    m_window = nullptr;
    // The model may be reporting its outcome right now: let it finish first.
    m_view.release()->deleteLater();
    // Releasing empties the field at once, while the deletion waits for the event loop. The view
    // was queued first, so it goes before the model it refers to.
    m_model.release()->deleteLater();
}

bool CommandPaletteController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *window = qobject_cast<QWindow *>(watched);
        // The filter sees the events of every object in the application, so only keys sent to the
        // palette's window itself count.
        if (window && window == m_window && m_view) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const CommandPaletteView::Key which = keyOf(key->key());
            if (which == CommandPaletteView::Key::Other) {
                // Keys without a meaning here, such as letters other than K, go on to the window
                // untouched.
                return false;
            }
            if (event->type() == QEvent::ShortcutOverride) {
                // The palette's own keys are never the menus' shortcuts.
                event->accept();
                return true;
            }
            // The library's table: Ctrl a new tab, Shift or Alt loose.
            const Qt::KeyboardModifiers mods = key->modifiers();
            const OpenFlags flags = OpenFlags::from(mods);
            // The view's answer decides whether the key stops here or goes on to the window.
            return m_view->handleKey(which, flags.command, flags.option, mods & Qt::ShiftModifier);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vx
