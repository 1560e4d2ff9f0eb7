#pragma once

#include "library/tab_item.h"
#include "platform/cancel.h"
#include "service/activity_search_api.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

// What a row of the activity opens: the item's note (a board or a sticky),
// else its project; none with neither.
std::optional<TabItem> target(const ActivityItem &item);

// The activity of one note or project, newest first, paged in on demand. A
// change of target empties it at once, so rows of the previous target never
// show under the new one; answers for a target no longer shown, or for a
// cursor a refresh has replaced, are dropped. The operations never fail: the
// outcome is in the fields. Each field notifies only when its value changes.
// Main thread only.
class ActivityFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;

    explicit ActivityFeed(std::shared_ptr<ActivitySearchAPI> api, QObject *parent = nullptr);
    ~ActivityFeed() override;

    const std::optional<ActivityTarget> &target() const { return m_target; }
    const QList<ActivityItem> &items() const { return m_items; }
    // The last load failed for lack of a connection.
    bool offline() const { return m_offline; }
    // A load for the current target is under way.
    bool loading() const { return m_loading; }
    // The service does not know the target (404).
    bool unavailable() const { return m_unavailable; }
    // The cursor of the next older page.
    const std::optional<QString> &next() const { return m_next; }

    // Points the feed at `target` (emptying it when that is another one) and
    // refreshes it. `cancel` is the caller's: a cancelled refresh ignores its
    // failure.
    QCoro::Task<> show(std::optional<ActivityTarget> target, CancelToken cancel = {});
    // Loads the newest page and merges it above the older pages loaded.
    QCoro::Task<> refresh(CancelToken cancel = {});
    // Loads the next older page; nothing without a cursor or while loading.
    QCoro::Task<> loadMore();

signals:
    void targetChanged();
    void itemsChanged();
    void offlineChanged();
    void loadingChanged();
    void unavailableChanged();

private:
    void setItems(QList<ActivityItem> items);
    void setOffline(bool offline);
    void setLoading(bool loading);
    void setUnavailable(bool unavailable);
    // The newest page `page` over the items loaded now.
    void mergeNewest(const ActivityPage &page);

    std::shared_ptr<ActivitySearchAPI> m_api;
    std::optional<ActivityTarget> m_target;
    QList<ActivityItem> m_items;
    bool m_offline = false;
    bool m_loading = false;
    bool m_unavailable = false;
    std::optional<QString> m_next;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
