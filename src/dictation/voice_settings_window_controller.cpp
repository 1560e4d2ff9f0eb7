/*
 * Shows the voice settings in a window that outlasts each closing, and ties the view's polling to
 * its visibility. The callback handed to the kept window passes every shown flag on to the view.
 * Key presses reach this class through an event filter, which closes the window on a closing key
 * unless a recording or an open pop-up has the first claim to it.
 */
#include "dictation/voice_settings_window_controller.h"

#include "speech/hotkey_recording.h"
#include "ui/titled_window.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module is registered only if something refers to its plugin; without
// this line the linker may drop it and the window's types would not be found.
Q_IMPORT_QML_PLUGIN(Vellumix_DictationPlugin)

namespace vx {

namespace {

const QString kView = QStringLiteral("qrc:/qt/qml/Vellumix/Dictation/VoiceSettingsWindow.qml");

} // namespace

VoiceSettingsWindowController::VoiceSettingsWindowController(QQmlEngine &engine, VoiceSettingsView &view,
                                                             Defaults &defaults, QObject *parent)
    : QObject(parent), m_view(view),
      m_window(TitledWindow{kView, QCoreApplication::translate("VoiceSettingsView", "Ajustes de voz"),
                            Qt::WindowMaximizeButtonHint, QLatin1String(kFrameName), kSize, kMinimumSize},
               engine, view, defaults, [this](bool shown) { m_view.setShown(shown); })
{
    m_window.setEventFilter(this);
}

VoiceSettingsWindowController::~VoiceSettingsWindowController()
{
    // The view outlives this controller, so its polling is ended here and does not go on for a
    // window that is gone.
    m_view.setShown(false);
}

void VoiceSettingsWindowController::show()
{
    m_window.show();
}

namespace {

// An open pop-up (the key's choices) takes Escape for itself.
bool hasOpenPopup(const QQuickWindow &window)
{
    const QList<QObject *> objects = window.findChildren<QObject *>();
    // The pop-up is recognised by its class name at run time, which needs no private Qt header.
    return std::any_of(objects.begin(), objects.end(), [](const QObject *object) {
        return object->inherits("QQuickPopup") && object->property("opened").toBool();
    });
}

} // namespace

// The order of the checks matters: the cast needs the event type tested before it, and the walk
// through the window's objects comes last, so it runs only for a key that would close the window.
// Returning true keeps the key from going further.
bool VoiceSettingsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // A key being recorded for dictation is the recorder's, Escape included.
    if (watched == m_window.window() && event->type() == QEvent::KeyPress && !HotkeyRecording::isActive() &&
        closesTitledWindow(*static_cast<QKeyEvent *>(event)) && !hasOpenPopup(*m_window.window())) {
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void VoiceSettingsWindowController::close()
{
    m_window.close();
}

} // namespace vx
