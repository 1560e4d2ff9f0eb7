#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vx {

// The application as the desktop starts and reaches it over the session bus
// (the freedesktop "org.freedesktop.Application" interface, which a desktop
// entry with "DBusActivatable=true" is opened through): a link the person
// follows arrives as a method call, never among a new process's arguments,
// where any local account could read it.
class DesktopActivation : public QObject {
    Q_OBJECT
public:
    // The bus name is the desktop entry's name, and the object path that name
    // with its dots as slashes.
    static constexpr auto kServiceName = "dev.tarno.vellumix";
    static constexpr auto kObjectPath = "/dev/tarno/vellumix";

    explicit DesktopActivation(QObject *parent = nullptr);

    // Serves the interface on `bus` and takes the well-known name; false when
    // the bus is not there or another process holds the name.
    bool serve(QDBusConnection bus);

    // The link that each call stands for: "Activate" reopens the application,
    // "Open" hands on each of the application's own links and drops anything
    // else, "ActivateAction" runs one of the desktop entry's actions.
    void activate();
    void open(const QStringList &uris);
    void activateAction(const QString &name);

signals:
    void linkReceived(const QString &link);
};

} // namespace vx
