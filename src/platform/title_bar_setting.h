#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx::TitleBarSetting {

// The desktop's choice for a double click on a window's title bar, in the
// words of its window preferences ("toggle-maximize", "minimize", "none",
// ...). GNOME's "action-double-click-titlebar" (org.gnome.desktop.wm.preferences,
// also read by the desktops built on GNOME's settings) is read through
// `gsettings` when that program and schema are there; other desktops answer
// none, and the caller keeps its own default.
QCoro::Task<std::optional<QString>> read();

// A string value as `gsettings get` prints it ("'minimize'\n"); none for
// anything that is not one.
std::optional<QString> parseValue(const QByteArray &output);

} // namespace vx::TitleBarSetting
