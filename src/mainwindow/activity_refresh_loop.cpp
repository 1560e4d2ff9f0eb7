#include "mainwindow/activity_refresh_loop.h"

#include "library/activity_feed.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QPointer>

namespace vx {

ActivityRefreshLoop::ActivityRefreshLoop(ActivityFeed &feed, std::shared_ptr<Clock> clock,
                                         std::function<bool()> windowSeen)
    : m_feed(feed), m_clock(std::move(clock)), m_windowSeen(std::move(windowSeen))
{
}

ActivityRefreshLoop::~ActivityRefreshLoop()
{
    stop();
}

void ActivityRefreshLoop::follow(const std::optional<ActivityTarget> &target)
{
    // Stopping the old loop, or showing the new target, may notify whoever
    // calls this again: the outer call decides.
    if (m_following || (m_cancel && m_target == target)) {
        return;
    }
    m_following = true;
    stop();
    m_target = target;
    m_cancel = std::make_unique<CancelSource>();
    CancelToken token = m_cancel->token();
    spawn(lcApp(), "atividade", [feed = &m_feed, clock = m_clock, seen = m_windowSeen, target, token]() {
        return run(feed, clock, seen, target, token);
    });
    m_following = false;
}

void ActivityRefreshLoop::stop()
{
    // Cancelling may resume the loop at once: it is out of the field first.
    if (const std::unique_ptr<CancelSource> cancel = std::move(m_cancel)) {
        cancel->cancel();
    }
}

QCoro::Task<> ActivityRefreshLoop::run(ActivityFeed *feed, std::shared_ptr<Clock> clock,
                                       std::function<bool()> windowSeen, std::optional<ActivityTarget> target,
                                       CancelToken cancel)
{
    // The panel that owns the loop goes before the controller's feed; the
    // pointer covers an answer that arrives after both went.
    QPointer<ActivityFeed> alive = feed;
    // Each operation is made before it is awaited: a temporary inside a
    // co_await expression may be destroyed twice (GCC 12).
    QCoro::Task<> showing = feed->show(target, cancel);
    co_await std::move(showing);
    while (!cancel.isCancelled() && alive) {
        co_await clock->sleep(kInterval, cancel);
        if (cancel.isCancelled() || !alive) {
            co_return;
        }
        if (windowSeen()) {
            QCoro::Task<> refreshing = feed->refresh(cancel);
            co_await std::move(refreshing);
        }
    }
}

} // namespace vx
