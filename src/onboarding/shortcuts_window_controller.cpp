#include "onboarding/shortcuts_window_controller.h"

#include "platform/defaults.h"
#include "platform/logging.h"
#include "ui/first_frame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace vx {

namespace {

const QString kView = QStringLiteral("qrc:/qt/qml/Vellumix/Onboarding/ShortcutsWindow.qml");

QString frameKey()
{
    return QStringLiteral("windowFrame.") + QLatin1String(ShortcutsWindowController::kFrameName);
}

} // namespace

ShortcutsWindowController::ShortcutsWindowController(QQmlEngine &engine, AppAppearance &appearance,
                                                     Defaults &defaults, ShortcutsModel::CopilotSource copilot,
                                                     QObject *parent)
    : QObject(parent), m_engine(engine), m_defaults(defaults), m_model(appearance, std::move(copilot))
{
}

ShortcutsWindowController::~ShortcutsWindowController()
{
    delete m_window.data();
}

QRect ShortcutsWindowController::initialFrame(const std::optional<QRect> &saved, const QRect &available)
{
    if (saved && saved->isValid()) {
        return QRect(saved->topLeft(), saved->size().expandedTo(kMinimumSize));
    }
    QRect frame(QPoint(), kSize);
    frame.moveCenter(available.center());
    return frame;
}

std::optional<QRect> ShortcutsWindowController::savedFrame() const
{
    const std::optional<QJsonValue> value = m_defaults.value(frameKey());
    if (!value || !value->isArray() || value->toArray().size() != 4) {
        return std::nullopt;
    }
    const QJsonArray numbers = value->toArray();
    for (const QJsonValue &number : numbers) {
        if (!number.isDouble()) {
            return std::nullopt;
        }
    }
    return QRect(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt());
}

void ShortcutsWindowController::saveFrame()
{
    if (!m_window) {
        return;
    }
    const QRect frame = m_window->geometry();
    m_defaults.setValue(frameKey(), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
}

bool ShortcutsWindowController::closes(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        return true;
    }
    return (event.key() == Qt::Key_W && modifiers == Qt::ControlModifier) || event.matches(QKeySequence::Close);
}

bool ShortcutsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress && closes(*static_cast<QKeyEvent *>(event))) {
        m_window->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ShortcutsWindowController::create()
{
    QQmlComponent component(&m_engine, QUrl(kView));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&m_model)}});
    m_window = qobject_cast<QQuickWindow *>(object);
    if (!m_window) {
        qCCritical(lcApp).noquote() << "atalhos: a janela não foi criada:" << component.errorString();
        delete object;
        return;
    }
    m_window->setTitle(QCoreApplication::translate("ShortcutsView", "Atalhos de teclado"));
    m_window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMaximizeButtonHint);
    m_window->setMinimumSize(kMinimumSize);
    m_window->installEventFilter(this);
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_window->setGeometry(initialFrame(savedFrame(), screen ? screen->availableGeometry() : QRect(QPoint(), kSize)));
    // Saved only from here on, so that the centred default is never written
    // over a frame an earlier run saved.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        connect(m_window, signal, this, &ShortcutsWindowController::saveFrame);
    }
}

void ShortcutsWindowController::show()
{
    if (!m_window) {
        create();
    }
    if (!m_window) {
        return;
    }
    showWhenDrawn(*m_window);
    m_window->raise();
    m_window->requestActivate();
}

} // namespace vx
