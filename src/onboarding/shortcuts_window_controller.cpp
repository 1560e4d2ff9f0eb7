/*
 * Ties the shortcuts model to a kept window and adds closing by keyboard. Most of the work is
 * delegated: KeptWindow handles showing and closing, WindowFrame computes the first frame, and
 * closesTitledWindow() decides which keys close. The model is declared before the window in the
 * class because the window is constructed with a reference to it.
 */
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
    : QObject(parent), m_model(appearance, std::move(copilot)),
      m_window(TitledWindow{kView, QCoreApplication::translate("ShortcutsView", "Atalhos de teclado"),
                            Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName), kSize, kMinimumSize},
               engine, m_model, defaults)
{
    m_window.setEventFilter(this);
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
    // The type test must come before the cast, as only a KeyPress event is known to be a
    // QKeyEvent. Events of other objects pass through.
    if (watched == m_window.window() && event->type() == QEvent::KeyPress && closes(*static_cast<QKeyEvent *>(event))) {
        m_window.close();
        // Consumes the key press, so the window does not handle it as well after closing.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ShortcutsWindowController::show()
{
    m_window.show();
}

} // namespace vx
