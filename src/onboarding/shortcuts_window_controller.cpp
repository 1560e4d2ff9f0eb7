#include "onboarding/shortcuts_window_controller.h"

#include "platform/defaults.h"
#include "platform/logging.h"
#include "ui/titled_window.h"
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
    return closesTitledWindow(event);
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
    const TitledWindow kind{kView, QCoreApplication::translate("ShortcutsView", "Atalhos de teclado"),
                            Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName), kSize, kMinimumSize};
    m_window = kind.make(m_engine, &m_model, m_defaults);
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

void ShortcutsWindowController::show()
{
    if (!m_window) {
        create();
    }
    if (m_window) {
        bringToFront(*m_window);
    }
}

} // namespace vx
