#include "platform/desktop_notifications.h"

#include "platform/logging.h"
#include "platform/test_run.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace vx {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Vellumix");
// Lets the server find our desktop entry, for the name and icon it shows.
const QString kDesktopEntry = QStringLiteral("dev.tarno.vellumix");
// The server decides how long a notification stays.
constexpr int kServerDefaultTimeout = -1;

class SilentNotifications final : public DesktopNotifications {
public:
    void show(const QString &, const DesktopNotification &) override {}
    void withdraw(const QString &) override {}
};

class BusNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT
public:
    explicit BusNotifications(const QDBusConnection &bus) : m_bus(bus)
    {
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(closed(uint, uint)));
    }

    void show(const QString &key, const DesktopNotification &notification) override
    {
        const Sent sent{++m_requests, m_shown.value(key, 0u)};
        m_unanswered.insert(key, sent);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
        call << kAppName << sent.replaces << QString() << notification.title << notification.body << QStringList()
             << hints << kServerDefaultTimeout;
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, sent](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            answered(key, sent, *done);
        });
    }

    void withdraw(const QString &key) override
    {
        m_unanswered.remove(key);
        if (auto found = m_shown.find(key); found != m_shown.end()) {
            const uint id = found.value();
            m_shown.erase(found);
            close(id);
        }
    }

private slots:
    void closed(uint id, uint)
    {
        for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
            if (it.value() == id) {
                m_shown.erase(it);
                return;
            }
        }
    }

private:
    struct Sent {
        quint64 request;
        // The server's id the Notify asked to replace; 0 for none.
        uint replaces;
    };

    void answered(const QString &key, Sent sent, const QDBusPendingReply<uint> &reply)
    {
        const auto newest = m_unanswered.constFind(key);
        if (newest == m_unanswered.cend() || newest->request != sent.request) {
            // Withdrawn before the answer came, or superseded by a newer Notify
            // that did not know this one's id: it must not stay on screen.
            const bool replacedByNewer = newest != m_unanswered.cend() && newest->replaces == reply.value();
            if (!reply.isError() && !replacedByNewer) {
                close(reply.value());
            }
            return;
        }
        m_unanswered.remove(key);
        if (reply.isError()) {
            qCWarning(lcApp).noquote() << "notificação não mostrada:" << reply.error().message();
            return;
        }
        m_shown.insert(key, reply.value());
    }

    void close(uint id)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        call << id;
        m_bus.asyncCall(call);
    }

    QDBusConnection m_bus;
    // The server's id of what shows under each key.
    QHash<QString, uint> m_shown;
    // The newest Notify of each key that has not been answered yet.
    QHash<QString, Sent> m_unanswered;
    quint64 m_requests = 0;
};

} // namespace

std::shared_ptr<DesktopNotifications> DesktopNotifications::live()
{
    if (isTestRun()) {
        return std::make_shared<SilentNotifications>();
    }
    return overBus(QDBusConnection::sessionBus());
}

std::shared_ptr<DesktopNotifications> DesktopNotifications::overBus(const QDBusConnection &bus)
{
    return std::make_shared<BusNotifications>(bus);
}

} // namespace vx

#include "desktop_notifications.moc"
