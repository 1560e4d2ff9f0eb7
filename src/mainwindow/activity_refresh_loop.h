#pragma once

#include "platform/cancel.h"
#include "platform/clock.h"
#include "service/activity_records.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class ActivityFeed;

// The one loop that keeps the main window's activity feed fresh while the
// activity panel is shown: it points the feed at the panel's target at once,
// then refreshes it a minute after the previous refresh ended, skipping the
// rounds in which the window cannot be seen. Main thread only.
class ActivityRefreshLoop {
public:
    static constexpr Millis kInterval = 60s;

    // `windowSeen` answers whether the main window is on screen, not
    // minimised and exposed.
    ActivityRefreshLoop(ActivityFeed &feed, std::shared_ptr<Clock> clock, std::function<bool()> windowSeen);
    ~ActivityRefreshLoop();
    ActivityRefreshLoop(const ActivityRefreshLoop &) = delete;
    ActivityRefreshLoop &operator=(const ActivityRefreshLoop &) = delete;

    // Follows `target` from now on. Only another target restarts the loop
    // (showing the new one at once); the same target again changes nothing.
    void follow(const std::optional<ActivityTarget> &target);
    // Ends the loop; the next follow() starts afresh.
    void stop();
    bool isRunning() const { return m_cancel != nullptr; }

private:
    static QCoro::Task<> run(ActivityFeed *feed, std::shared_ptr<Clock> clock, std::function<bool()> windowSeen,
                             std::optional<ActivityTarget> target, CancelToken cancel);

    ActivityFeed &m_feed;
    std::shared_ptr<Clock> m_clock;
    std::function<bool()> m_windowSeen;
    std::unique_ptr<CancelSource> m_cancel;
    std::optional<ActivityTarget> m_target;
    bool m_following = false;
};

} // namespace vx
