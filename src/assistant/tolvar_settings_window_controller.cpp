#include "assistant/tolvar_settings_window_controller.h"

#include "ui/titled_window.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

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
    : QObject(parent), m_engine(engine), m_defaults(defaults), m_view(model, std::move(copyText))
{
    m_view.setHotKeys(std::move(hotKeys));
}

TolvarSettingsWindowController::~TolvarSettingsWindowController()
{
    if (m_window) {
        // Goes before the view it binds to.
        m_window->disconnect(this);
        delete m_window.data();
    }
}

void TolvarSettingsWindowController::show()
{
    if (!m_window) {
        const TitledWindow kind{kView, QCoreApplication::translate("TolvarSettingsView", "Ajustes do Tolvar"),
                                Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName), kSize, kMinimumSize};
        m_window = kind.make(m_engine, &m_view, m_defaults);
        if (!m_window) {
            return;
        }
        connect(m_window, &QWindow::visibleChanged, this, &TolvarSettingsWindowController::shownChanged);
    }
    bringToFront(*m_window);
    shownChanged(m_window->isVisible());
}

void TolvarSettingsWindowController::close()
{
    if (m_window) {
        m_window->close();
    }
    shownChanged(false);
}

void TolvarSettingsWindowController::shownChanged(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    if (shown) {
        m_view.load();
        m_view.follow();
    } else {
        m_view.stopFollowing();
    }
}

} // namespace vx
