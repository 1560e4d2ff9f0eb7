#pragma once

#include "assistant/tolvar_settings_view.h"
#include "ui/kept_window.h"

#include <QObject>
#include <QQuickWindow>
#include <QSize>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vx {

class Defaults;

// The assistant settings window, "Ajustes do Tolvar": TolvarSettingsWindow.qml
// in the application's engine over one settings model, made on the first
// show and kept; closing only hides it, so that its state is there when it
// opens again. Each time it is shown it asks the model to load, and keeps
// the executor's status current while it stays on screen.
class TolvarSettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kSize{520, 560};
    static constexpr QSize kMinimumSize{440, 380};
    static constexpr auto kFrameName = "TolvarSettings";

    // `hotKeys`, when given, is the section of the copilot's hot keys.
    TolvarSettingsWindowController(QQmlEngine &engine, TolvarSettingsModel &model, Defaults &defaults,
                                   std::function<void(const QString &)> copyText,
                                   std::unique_ptr<ShortcutRecorderSection> hotKeys = nullptr, QObject *parent = nullptr);

    // Shows the window, making it on the first call, in front.
    void show();
    void close();

    QQuickWindow *window() const { return m_window.window(); }
    TolvarSettingsView &view() { return m_view; }

private:
    void shownChanged(bool shown);

    TolvarSettingsView m_view;
    KeptWindow m_window;
};

} // namespace vx
