#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace vx::test {

// Stands in for the desktop's notification server on a private bus, with the
// capabilities it is given; invoke() plays a person choosing an action.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notified {
        uint id = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")};
    std::vector<Notified> notified;
    std::vector<uint> closed;

    bool serve(QDBusConnection bus);
    // The server tells its clients that the person chose `action` on the
    // notification `id`.
    void invoke(uint id, const QString &action);

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id) { closed.push_back(id); }

signals:
    void ActionInvoked(uint id, const QString &action);

private:
    QDBusConnection m_bus{QString()};
    uint m_lastId = 0;
};

} // namespace vx::test
