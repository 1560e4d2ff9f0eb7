#include "onboarding/shortcuts_window_controller.h"

#include "platform/defaults.h"
#include "platform/logging.h"
#include "ui/first_frame.h"
#include "ui/window_frame.h"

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
    return WindowFrame::initial(saved, available, kSize, kMinimumSize);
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
    m_window->installEventFilter(this);
    WindowFrame::restoreAndKeep(*m_window, m_defaults, QLatin1String(kFrameName), kSize, kMinimumSize);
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
