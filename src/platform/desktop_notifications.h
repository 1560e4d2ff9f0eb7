#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vx {

// A button on a notification: the id its answer carries, and its label.
struct NotificationAction {
    QString id;
    QString label;
    bool operator==(const NotificationAction &) const = default;
};

// What a desktop notification shows.
struct DesktopNotification {
    QString title;
    QString body;
    // The server's category hint; none when empty.
    QString category;
    // Shown only by a server that has the "actions" capability.
    QList<NotificationAction> actions;
    // Plays the desktop's sound for a new message.
    bool sound = false;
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

    // Told of the action the person chose on what shows under a key: an
    // action's id, or "default" for a click on the notification itself.
    std::function<void(const QString &key, const QString &action)> onAction;

    // The notification server of the session bus. A test run gets one that
    // shows nothing, so tests never reach the user's desktop.
    static std::shared_ptr<DesktopNotifications> live();
    // The notification server ("org.freedesktop.Notifications") on `bus`.
    static std::shared_ptr<DesktopNotifications> overBus(const QDBusConnection &bus);
    // `inner`, except that while `active` holds only notifications of the
    // category `shownWhileActive` are shown; the others are dropped.
    static std::shared_ptr<DesktopNotifications> gated(std::shared_ptr<DesktopNotifications> inner,
                                                       std::function<bool()> active, QString shownWhileActive);
};

} // namespace vx
