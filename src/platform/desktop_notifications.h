#pragma once

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace vx {

// What a desktop notification shows.
struct DesktopNotification {
    QString title;
    QString body;
    bool operator==(const DesktopNotification &) const = default;
};

// Notifications on the desktop. The caller names each one with a key of its
// own: showing a key again replaces what shows under it, and withdraw() takes
// it off the screen.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    virtual void show(const QString &key, const DesktopNotification &notification) = 0;
    // Nothing when nothing shows under `key`.
    virtual void withdraw(const QString &key) = 0;

    // The notification server of the session bus. A test run gets one that
    // shows nothing, so tests never reach the user's desktop.
    static std::shared_ptr<DesktopNotifications> live();
    // The notification server ("org.freedesktop.Notifications") on `bus`.
    static std::shared_ptr<DesktopNotifications> overBus(const QDBusConnection &bus);
};

} // namespace vx
