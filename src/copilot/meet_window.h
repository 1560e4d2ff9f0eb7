#pragma once

#include "copilot/meet_target.h"

#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vx {

// What the window manager asks of the meeting window: the last target it was
// given, what its page shows, and loading a hand-off address.
class MeetWindow {
public:
    virtual ~MeetWindow() = default;

    virtual const std::optional<MeetTarget> &target() const = 0;
    virtual void setTarget(std::optional<MeetTarget> target) = 0;
    // The address the page shows now; none before anything loaded.
    virtual std::optional<QUrl> currentUrl() const = 0;
    // Shows the window, key and in front.
    virtual void show() = 0;
    // Records the target and opens its hand-off address with the code.
    virtual void load(const MeetTarget &target, const QString &code) = 0;
    // Closes the window: the page goes blank, onClosed follows.
    virtual void close() = 0;

    // The window is about to close (by the user or by close()).
    std::function<void()> onClosed;
};

// Removes a persistent store of the meeting window's website data: its
// pages and profile released, its storage and cache directories deleted.
class WebDataStoreRemover {
public:
    virtual ~WebDataStoreRemover() = default;
    // True when both directories are gone.
    virtual QCoro::Task<bool> remove(QUuid id) = 0;
};

} // namespace vx
