#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vx {

// Hands a link to the desktop application that handles its scheme over the
// session bus (the freedesktop "org.freedesktop.Application" interface),
// where that application's desktop entry says "DBusActivatable=true": the
// link then never travels among a new process's arguments, which any local
// account can read.
namespace BusHandoff {

// The handler's desktop entry id ("x.y.z.desktop") for links of `scheme`,
// as the desktop's own default says; none when there is none.
std::optional<QString> handlerOf(const QString &scheme);
// The command that asks the desktop for that default, for callers that run
// it themselves (without waiting on the main thread), and the handler read
// from its standard output.
QStringList handlerQuery(const QString &scheme);
std::optional<QString> handlerIn(const QByteArray &answer);
// Whether the desktop entry `id` (searched where the desktop looks for
// applications) is opened over the bus.
bool isBusActivatable(const QString &id);
// Whether the entry file at `path` says so.
bool entrySaysBusActivatable(const QString &path);
// The object path of an application's bus name: "/" and the name with its
// dots as slashes and dashes as underscores.
QString objectPath(const QString &busName);
// Calls "Open" with `url` on the application of desktop entry `id` (the bus
// starts it when needed); true when it answered.
bool open(QDBusConnection bus, const QString &id, const QUrl &url, int timeoutMs = 25000);

} // namespace BusHandoff

} // namespace vx
