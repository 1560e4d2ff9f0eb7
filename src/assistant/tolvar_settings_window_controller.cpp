/*
 * Connects one settings view to one kept QML window, so that the view works only while the window
 * is on screen. The window gets a callback into this object: becoming visible loads the view and
 * starts following, and hiding stops it. Showing and closing go straight to the window, whose
 * callback then drives the view.
 */
#include "assistant/tolvar_settings_window_controller.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Outside namespace vx because the macro declares a symbol that a statically linked plugin defines
// at global scope.
Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_AssistantPlugin)

namespace vx {

namespace {

const QString kView = QStringLiteral("qrc:/qt/qml/Vellumix/Assistant/TolvarSettingsWindow.qml");

} // namespace

TolvarSettingsWindowController::TolvarSettingsWindowController(QQmlEngine &engine, TolvarSettingsModel &model,
                                                               Defaults &defaults,
                                                               std::function<void(const QString &)> copyText,
                                                               std::unique_ptr<ShortcutRecorderSection> hotKeys,
                                                               QObject *parent)
    : QObject(parent), m_view(model, std::move(copyText)),
      m_window(TitledWindow{kView, QCoreApplication::translate("TolvarSettingsView", "Ajustes do Tolvar"),
                            Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName), kSize, kMinimumSize},
               engine, m_view, defaults, [this](bool shown) { shownChanged(shown); })
{
    // Replaces nothing when null was passed: the view is simply handed an empty pointer.
    m_view.setHotKeys(std::move(hotKeys));
}

void TolvarSettingsWindowController::show()
{
    m_window.show();
}

void TolvarSettingsWindowController::close()
{
    m_window.close();
}

void TolvarSettingsWindowController::shownChanged(bool shown)
{
    if (shown) {
        // Loads before following, so the first status updates land on a loaded view.
        m_view.load();
        m_view.follow();
    } else {
        m_view.stopFollowing();
    }
}

} // namespace vx
