/*
 * Answers the desktop notification calls over D-Bus and records them. serve() comes first, as it
 * claims the name, exports the slots and keeps the connection that invoke() sends on.
 */
#include "support/fake_notification_server.h"

#include <QDBusMessage>

namespace vx::test {

bool FakeNotificationServer::serve(QDBusConnection bus)
{
    m_bus = bus;
    // The object is exported only once the name is ours; if another connection owns it, the result
    // is false.
    return bus.registerService(QStringLiteral("org.freedesktop.Notifications"))
        && bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

uint FakeNotificationServer::Notify(const QString &, uint replacesId, const QString &, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &hints, int)
{
    // Two new notifications get ids 1 and 2; replacing 1 returns 1 again and leaves the counter at
    // 2.
    const uint id = replacesId != 0 ? replacesId : ++m_lastId;
    // A replacement is appended as a further entry with the same id, so the earlier content stays
    // visible to the test.
    notified.push_back({id, summary, body, actions, hints});
    return id;
}

void FakeNotificationServer::invoke(uint id, const QString &action)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    signal << id << action;
    m_bus.send(signal);
}

} // namespace vx::test
