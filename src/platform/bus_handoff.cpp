/*
 * Finds the application that handles a link scheme and passes it a link by a D-Bus call.
 * handlerOf() runs the query and handlerIn() checks its answer; isBusActivatable() looks up that
 * id's desktop entry, and open() derives both bus name and object path from the id.
 */
#include "platform/bus_handoff.h"

#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace vx::BusHandoff {

namespace {

const QLatin1String kDesktopSuffix(".desktop");

} // namespace

QStringList handlerQuery(const QString &scheme)
{
    return {QStringLiteral("xdg-mime"), QStringLiteral("query"), QStringLiteral("default"),
            QStringLiteral("x-scheme-handler/") + scheme};
}

std::optional<QString> handlerIn(const QByteArray &answer)
{
    const QString id = QString::fromUtf8(answer).trimmed();
    // The id is later looked up as a file name, so one with a slash is refused; the suffix must be
    // there because open() cuts it off.
    if (id.isEmpty() || !id.endsWith(kDesktopSuffix) || id.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    return id;
}

std::optional<QString> handlerOf(const QString &scheme)
{
    QStringList command = handlerQuery(scheme);
    QProcess query;
    query.start(command.takeFirst(), command);
    // Blocks for up to 3 seconds; a program that cannot be started, is too slow, crashes or exits
    // with an error counts as no handler.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        return std::nullopt;
    }
    return handlerIn(query.readAllStandardOutput());
}

bool entrySaysBusActivatable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(QLatin1String("DBusActivatable"))) {
            const QString value = line.section(QLatin1Char('='), 1).trimmed();
            // The prefix test also lets longer keys through, so the whole key before "=" is
            // compared; the first exact one in the group decides.
            if (line.section(QLatin1Char('='), 0, 0).trimmed() == QLatin1String("DBusActivatable")) {
                return value == QLatin1String("true");
            }
        }
    }
    return false;
}

bool isBusActivatable(const QString &id)
{
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    return !path.isEmpty() && entrySaysBusActivatable(path);
}

QString objectPath(const QString &busName)
{
    QString path = busName;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QLatin1Char('/') + path;
}

bool open(QDBusConnection bus, const QString &id, const QUrl &url, int timeoutMs)
{
    if (!bus.isConnected() || !id.endsWith(kDesktopSuffix)) {
        return false;
    }
    // "org.example.Mail.desktop" gives the name "org.example.Mail" and the path
    // "/org/example/Mail".
    const QString name = id.chopped(kDesktopSuffix.size());
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(name), QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Open"));
    call << QStringList{QString::fromUtf8(url.toEncoded())} << QVariantMap();
    // Waits for the reply while the event loop keeps running, so other handlers may run before
    // this returns. An error or a timeout gives false.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace vx::BusHandoff
