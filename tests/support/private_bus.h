#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace vx::test {

// A D-Bus daemon of the test's own on an address it picks itself, never the
// machine's session or system bus. Connections are made by name and closed
// with the bus.
class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;
    ~PrivateBus();

    // False when dbus-daemon is missing or did not start.
    bool start();
    const QString &address() const { return m_address; }
    // A new connection to the bus under `name`.
    QDBusConnection connect(const QString &name);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace vx::test
