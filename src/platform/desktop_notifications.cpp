/*
 * Shows, replaces and withdraws desktop notifications through asynchronous D-Bus calls, so no
 * caller waits for the notification server. The bus version first learns the server's capabilities
 * and holds back what is shown meanwhile; a key then moves from waiting, to unanswered, to shown
 * with the id the server gave. Signals travel the other way, from the server's id to the key and
 * on to onAction. A gated wrapper filters what reaches another instance and relays its actions,
 * and a silent version takes the place of both in a test run.
 */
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

#include <optional>
#include <utility>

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
// The desktop's sound theme name for something that asks for attention.
const QString kSoundName = QStringLiteral("message-new-instant");
const QString kActionsCapability = QStringLiteral("actions");
const QString kBodyMarkupCapability = QStringLiteral("body-markup");

// Keeps the interface usable in a test run: both calls do nothing, and onAction is never called
// from here.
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
        // The string-based SLOT form looks slots up by signature at run time, so the argument
        // types of closed() and invoked() must keep matching those of the server's signals; a
        // mismatch still compiles.
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(closed(uint, uint)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(invoked(uint, QString)));
    }

    void show(const QString &key, const DesktopNotification &notification) override
    {
        // Buttons only where the server shows them, and a body that carries
        // other people's text is escaped where the server reads markup: its
        // capabilities are asked once, before the first notification.
        if (!m_capabilities) {
            // At most one entry per key waits: showing "a", "b", then "a" again leaves "b" and the
            // newer "a", in that order.
            m_waiting.removeIf([&key](const auto &queued) { return queued.first == key; });
            m_waiting.append({key, notification});
            askCapabilities();
            return;
        }
        notify(key, notification);
    }

    void withdraw(const QString &key) override
    {
        // The key may be in any of the three stages, so each is cleared. Removing it from
        // m_unanswered makes answered() close the notification once its id arrives, since there is
        // no id to close before that.
        m_waiting.removeIf([&key](const auto &queued) { return queued.first == key; });
        m_unanswered.remove(key);
        if (auto found = m_shown.find(key); found != m_shown.end()) {
            const uint id = found.value();
            // Forgotten before the server is asked, so the NotificationClosed signal that follows
            // finds no entry to erase.
            m_shown.erase(found);
            close(id);
        }
    }

private slots:
    void closed(uint id, uint)
    {
        // The map runs from key to id, so the id is searched for among the values. Ids that belong
        // to other applications or were already withdrawn match nothing.
        for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
            if (it.value() == id) {
                m_shown.erase(it);
                return;
            }
        }
    }

    void invoked(uint id, const QString &action)
    {
        // An id that is not in m_shown gives an empty key, which ends the call here: the signal
        // also reports actions on other applications' notifications.
        const QString key = m_shown.key(id);
        if (key.isEmpty() || !onAction) {
            return;
        }
        // Called through a copy, because the handler may replace or clear onAction while it runs.
        const auto told = onAction;
        told(key, action);
    }

private:
    void askCapabilities()
    {
        // Several show() calls can come before the answer; they all share the one request under
        // way.
        if (m_asking) {
            return;
        }
        m_asking = true;
        const QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
        // The watcher is a child of this object, so destroying the object drops the pending answer
        // instead of running the lambda on it.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            const QDBusPendingReply<QStringList> reply = *done;
            // Set even on an error, to an empty list: later notifications then go straight to
            // notify(), without buttons or escaping, and the question is not repeated.
            m_capabilities = reply.isError() ? QStringList() : reply.value();
            m_asking = false;
            // The queue is emptied before the loop, and m_capabilities is already set, so each
            // notify() sees the final answer.
            for (const auto &[key, notification] : std::exchange(m_waiting, {})) {
                notify(key, notification);
            }
        });
    }

    void notify(const QString &key, const DesktopNotification &notification)
    {
        // The request number tells apart several Notify calls of one key. If "a" shows as id 5,
        // two quick calls get numbers 1 and 2 and both ask to replace 5; if nothing shows yet,
        // both carry 0.
        const Sent sent{++m_requests, m_shown.value(key, 0u)};
        m_unanswered.insert(key, sent);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
        if (!notification.category.isEmpty()) {
            hints.insert(QStringLiteral("category"), notification.category);
        }
        if (notification.sound) {
            hints.insert(QStringLiteral("sound-name"), kSoundName);
        }
        QStringList actions;
        if (m_capabilities && m_capabilities->contains(kActionsCapability)) {
            for (const NotificationAction &action : notification.actions) {
                // The protocol takes actions as one flat list in which ids and labels alternate,
                // so two buttons make four strings.
                actions << action.id << action.label;
            }
        }
        const bool markup = m_capabilities && m_capabilities->contains(kBodyMarkupCapability);
        // A server that does not read markup would show escape sequences literally, so it gets the
        // text as it is.
        const QString body = markup ? notification.body.toHtmlEscaped() : notification.body;
        // Order and D-Bus types must match Notify's signature: application name, replaced id
        // (unsigned), icon (empty here), title, body, actions, hints, timeout (signed).
        call << kAppName << sent.replaces << QString() << notification.title << body << actions
             << hints << kServerDefaultTimeout;
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, sent](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            answered(key, sent, *done);
        });
    }

    struct Sent {
        quint64 request;
        // The server's id the Notify asked to replace; 0 for none.
        uint replaces;
    };

    // Settles one Notify. Only the newest request of a key may enter m_shown; an older answer
    // either names a notification to close or one that the newer request replaces.
    void answered(const QString &key, Sent sent, const QDBusPendingReply<uint> &reply)
    {
        const auto newest = m_unanswered.constFind(key);
        if (newest == m_unanswered.cend() || newest->request != sent.request) {
            // Withdrawn before the answer came, or superseded by a newer Notify
            // that did not know this one's id: it must not stay on screen.
            const bool replacedByNewer = newest != m_unanswered.cend() && newest->replaces == reply.value();
            // With requests 1 and 2 both sent as new, answer 1 bringing id 7 is closed, since
            // request 2 replaces 0. Had both replaced 5, answer 1 brings 5 again and stays,
            // because closing it would take away what request 2 updates.
            if (!reply.isError() && !replacedByNewer) {
                close(reply.value());
            }
            return;
        }
        m_unanswered.remove(key);
        // A failed call leaves m_shown alone, so an earlier notification under this key can still
        // be replaced or withdrawn.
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
    // The server's capabilities, once it answered; an error counts as none.
    std::optional<QStringList> m_capabilities;
    // True from sending GetCapabilities until its answer or error.
    bool m_asking = false;
    // Notifications with actions waiting for the capabilities.
    QList<QPair<QString, DesktopNotification>> m_waiting;
};

// Takes over the inner instance's onAction for as long as it lives, so handlers belong on the
// wrapper and not on the inner instance.
class GatedNotifications final : public DesktopNotifications {
public:
    GatedNotifications(std::shared_ptr<DesktopNotifications> inner, std::function<bool()> active, QString passing)
        : m_inner(std::move(inner)), m_active(std::move(active)), m_passing(std::move(passing))
    {
        m_inner->onAction = [this](const QString &key, const QString &action) {
            if (onAction) {
                const auto told = onAction;
                told(key, action);
            }
        };
    }
    // The inner instance is shared and may outlive this wrapper; its handler captures this object
    // and must go with it.
    ~GatedNotifications() override { m_inner->onAction = nullptr; }

    void show(const QString &key, const DesktopNotification &notification) override
    {
        // The passing category is compared first, so m_active is not asked about it. What is
        // dropped here is not kept for later.
        if (notification.category != m_passing && m_active()) {
            return;
        }
        m_inner->show(key, notification);
    }
    // Not gated, so what was shown before the gate closed can still be taken off the screen.
    void withdraw(const QString &key) override { m_inner->withdraw(key); }

private:
    std::shared_ptr<DesktopNotifications> m_inner;
    std::function<bool()> m_active;
    QString m_passing;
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

std::shared_ptr<DesktopNotifications> DesktopNotifications::gated(std::shared_ptr<DesktopNotifications> inner,
                                                                  std::function<bool()> active,
                                                                  QString shownWhileActive)
{
    return std::make_shared<GatedNotifications>(std::move(inner), std::move(active), std::move(shownWhileActive));
}

} // namespace vx

#include "desktop_notifications.moc"
