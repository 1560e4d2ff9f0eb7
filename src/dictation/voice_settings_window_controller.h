#pragma once

#include "dictation/voice_settings_view.h"
#include "ui/kept_window.h"

#include <QObject>
#include <QQuickWindow>
#include <QSize>

class QQmlEngine;

namespace vx {

class Defaults;

// "Ajustes de voz": VoiceSettingsWindow.qml over one view, made on the first
// show and kept; closing only hides it. Its frame is kept as
// "VoiceSettings". While it is on screen the view polls the permissions.
// Escape and Ctrl+W close it, except while a hold key is being recorded.
class VoiceSettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kSize{520, 600};
    static constexpr QSize kMinimumSize{440, 420};
    static constexpr auto kFrameName = "VoiceSettings";

    // `engine`, `view` and `defaults` outlive the controller.
    VoiceSettingsWindowController(QQmlEngine &engine, VoiceSettingsView &view, Defaults &defaults,
                                  QObject *parent = nullptr);
    ~VoiceSettingsWindowController() override;

    // Shows the window, making it on the first call, in front.
    void show();
    void close();
    QQuickWindow *window() const { return m_window.window(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VoiceSettingsView &m_view;
    KeptWindow m_window;
};

} // namespace vx
