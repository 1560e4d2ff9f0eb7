/*
 * Runs a private dbus-daemon as a child process, reads the address it prints and opens named
 * connections to it. start() has to succeed before connect(), which dials the address that start()
 * stored.
 */
#include "support/private_bus.h"

#include <QStandardPaths>

namespace vx::test {

PrivateBus::~PrivateBus()
{
    // Qt keeps connections in a process-wide table by name, so they are dropped there while the
    // daemon still runs.
    for (const QString &name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

bool PrivateBus::start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        return false;
    }
    // "--session" only picks the configuration; the address is a fresh
    // socket of the daemon's own choosing.
    m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--address=unix:tmpdir=/tmp"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000)) {
        return false;
    }
    // The daemon prints its address as one line on stdout; trimming removes the newline.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // Recorded so that the destructor can disconnect it.
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace vx::test
