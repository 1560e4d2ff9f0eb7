#include "dictation/voice_settings_window_controller.h"

#include "speech/hotkey_recording.h"
#include "ui/titled_window.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_DictationPlugin)

namespace vx {

namespace {

const QString kView = QStringLiteral("qrc:/qt/qml/Vellumix/Dictation/VoiceSettingsWindow.qml");

} // namespace

VoiceSettingsWindowController::VoiceSettingsWindowController(QQmlEngine &engine, VoiceSettingsView &view,
                                                             Defaults &defaults, QObject *parent)
    : QObject(parent), m_engine(engine), m_view(view), m_defaults(defaults)
{
}

VoiceSettingsWindowController::~VoiceSettingsWindowController()
{
    if (m_window) {
        m_window->disconnect(this);
        delete m_window.data();
    }
    m_view.setShown(false);
}

void VoiceSettingsWindowController::show()
{
    if (!m_window) {
        const TitledWindow kind{kView, QCoreApplication::translate("VoiceSettingsView", "Ajustes de voz"),
                                Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName), kSize, kMinimumSize};
        m_window = kind.make(m_engine, &m_view, m_defaults);
        if (!m_window) {
            return;
        }
        connect(m_window, &QWindow::visibleChanged, this, [this](bool shown) { m_view.setShown(shown); });
        m_window->installEventFilter(this);
    }
    bringToFront(*m_window);
    m_view.setShown(m_window->isVisible());
}

namespace {

// An open pop-up (the key's choices) takes Escape for itself.
bool hasOpenPopup(const QQuickWindow &window)
{
    const QList<QObject *> objects = window.findChildren<QObject *>();
    return std::any_of(objects.begin(), objects.end(), [](const QObject *object) {
        return object->inherits("QQuickPopup") && object->property("opened").toBool();
    });
}

} // namespace

bool VoiceSettingsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // A key being recorded for dictation is the recorder's, Escape included.
    if (watched == m_window && event->type() == QEvent::KeyPress && !HotkeyRecording::isActive() &&
        closesTitledWindow(*static_cast<QKeyEvent *>(event)) && !hasOpenPopup(*m_window)) {
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void VoiceSettingsWindowController::close()
{
    if (m_window) {
        m_window->close();
    }
    m_view.setShown(false);
}

} // namespace vx
