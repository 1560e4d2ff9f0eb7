/*
 * Keeps what show() receives, key and content, in call order; withdraw() leaves that list
 * untouched, so a withdrawn notification can still be found in it.
 */
#pragma once

#include "platform/desktop_notifications.h"

#include <utility>
#include <vector>

namespace vx::test {

// Records what would show on the desktop.
class FakeDesktopNotifications final : public DesktopNotifications {
public:
    void show(const QString &key, const DesktopNotification &notification) override
    {
        shown.emplace_back(key, notification);
    }
    void withdraw(const QString &) override {}

    std::vector<std::pair<QString, DesktopNotification>> shown;
};

} // namespace vx::test
