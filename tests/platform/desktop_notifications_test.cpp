#include "platform/desktop_notifications.h"
#include "support/slowdown.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vx {
namespace {

// Stands in for the desktop's notification server on a private bus. With
// holding on it keeps its answers to Notify until release().
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notified {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout;
    };

    std::vector<Notified> notified;
    std::vector<uint> closed;
    bool holding = false;

    void release()
    {
        // The list is emptied before the answers go out, so a held call is answered once even if
        // release() is called again.
        for (const Held &held : std::exchange(m_held, {})) {
            held.bus.send(held.call.createReply(held.id));
        }
    }

public slots:
    // The unnamed parameters are the icon and the actions; they must stay, because D-Bus finds the
    // slot by its full signature.
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int timeout)
    {
        notified.push_back({appName, replacesId, summary, body, hints, timeout});
        // A replacement keeps the id it names, while a new notification takes the next number. The
        // first one gets 1, since 0 in a request means that nothing is replaced.
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        if (holding) {
            // With a delayed reply Qt sends nothing when the slot returns, and the id returned
            // below is ignored. The connection and the message are available only during the call,
            // so they are copied for release().
            setDelayedReply(true);
            m_held.push_back({connection(), message(), id});
        }
        return id;
    }

    void CloseNotification(uint id) { closed.push_back(id); }

private:
    uint m_lastId = 0;
    struct Held {
        QDBusConnection bus;
        QDBusMessage call;
        uint id;
    };
    std::vector<Held> m_held;
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        // The daemon picks its own address and prints it to standard output, where the first line
        // is read below.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead(vx::test::slower(10000)));
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();

        // Qt keeps connections by name. Two different names give two real connections to the same
        // bus, so the client's calls go through the daemon.
        m_serverBus = QDBusConnection::connectToBus(address, QStringLiteral("notification-server"));
        ASSERT_TRUE(m_serverBus.isConnected());
        ASSERT_TRUE(m_serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Exporting all slots makes Notify and CloseNotification callable, under the interface
        // named in Q_CLASSINFO.
        ASSERT_TRUE(m_serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_server,
                                               QDBusConnection::ExportAllSlots));
        m_clientBus = QDBusConnection::connectToBus(address, QStringLiteral("notification-client"));
        ASSERT_TRUE(m_clientBus.isConnected());
        m_notifications = DesktopNotifications::overBus(m_clientBus);
    }

    void TearDown() override
    {
        // The client object goes before the connection it works on. This also runs after a skipped
        // SetUp, when the pointer is empty and the daemon was not started.
        m_notifications.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    // Handles the bus traffic until `done` holds; messages are what is waited
    // for here, and the deadline only keeps a broken bus from hanging the test.
    bool until(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        return done();
    }

    // Lets every answer the server has given reach the client: a round trip
    // to the bus from each side (each connection's messages keep their
    // order), then the events those answers left.
    void settle()
    {
        const QDBusMessage ping =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        // The server pings first: once that is answered, the bus has taken in the replies sent
        // before it, so they reach the client ahead of the answer to its own ping.
        m_serverBus.call(ping);
        m_clientBus.call(ping);
        QCoreApplication::processEvents();
    }

    QProcess m_daemon;
    NotificationServer m_server;
    QDBusConnection m_serverBus{QString()};
    QDBusConnection m_clientBus{QString()};
    std::shared_ptr<DesktopNotifications> m_notifications;
};

TEST_F(DesktopNotificationsTest, ShowsReplacesAndWithdrawsByKey)
{
    m_notifications->show(QStringLiteral("task-a"), {QStringLiteral("Pagar a conta"), QStringLiteral("Casa")});
    ASSERT_TRUE(until([&] { return m_server.notified.size() == 1; }));
    // A reference into the vector, good only until the next Notify appends to it; its last use
    // comes before the second show().
    const auto &first = m_server.notified.front();
    EXPECT_EQ(first.appName, "Vellumix");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "Pagar a conta");
    EXPECT_EQ(first.body, "Casa");
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), "dev.tarno.vellumix");
    // In the notification protocol -1 leaves the expiry time to the server.
    EXPECT_EQ(first.timeout, -1);

    // Without this the second show() could run before the client knows id 1, and would then have
    // nothing to replace.
    settle();
    m_notifications->show(QStringLiteral("task-a"), {QStringLiteral("Pagar a conta hoje"), QStringLiteral("Casa")});
    ASSERT_TRUE(until([&] { return m_server.notified.size() == 2; }));
    EXPECT_EQ(m_server.notified.back().replacesId, 1u);

    settle();
    m_notifications->withdraw(QStringLiteral("task-a"));
    // A key that was not shown has no id, so it must not lead to a CloseNotification call.
    m_notifications->withdraw(QStringLiteral("task-unknown"));
    ASSERT_TRUE(until([&] { return !m_server.closed.empty(); }));
    EXPECT_EQ(m_server.closed, std::vector<uint>{1});
}

TEST_F(DesktopNotificationsTest, ANotificationWithdrawnBeforeTheServerAnsweredIsClosedWhenItAnswers)
{
    m_server.holding = true;
    m_notifications->show(QStringLiteral("task-a"), {QStringLiteral("Ligar"), QStringLiteral("Casa")});
    ASSERT_TRUE(until([&] { return m_server.notified.size() == 1; }));
    // The server has the request but the client has no id yet, so nothing can be closed at this
    // point. The withdrawal has to be remembered until release() delivers id 1.
    m_notifications->withdraw(QStringLiteral("task-a"));

    m_server.release();
    ASSERT_TRUE(until([&] { return !m_server.closed.empty(); }));
    EXPECT_EQ(m_server.closed, std::vector<uint>{1});
}

} // namespace
} // namespace vx

#include "desktop_notifications_test.moc"
