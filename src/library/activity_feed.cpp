/*
 * Loads a target's activity page by page and keeps one merged list of it. show() resets the state
 * for a new target and hands over to refresh(), which fetches the newest page and merges it over
 * what is loaded, while loadMore() appends the page behind the cursor. Both are coroutines that
 * can be overtaken while they wait, so after each wait they check that the feed still exists and
 * still shows the target they asked for.
 */
#include "library/activity_feed.h"

#include "service/api_error.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace vx {

// A note of a kind other than "board" opens as a sticky.
std::optional<TabItem> target(const ActivityItem &item)
{
    if (item.note) {
        return item.note->kind == QLatin1String("board") ? TabItem::board(item.note->id)
                                                         : TabItem::sticky(item.note->id);
    }
    if (item.folder) {
        return TabItem::project(item.folder->id);
    }
    return std::nullopt;
}

ActivityFeed::ActivityFeed(std::shared_ptr<ActivitySearchAPI> api, QObject *parent)
    : QObject(parent), m_api(std::move(api))
{
}

// Coroutines still waiting hold a copy of this shared flag, and learn from it that the feed's
// members can no longer be touched.
ActivityFeed::~ActivityFeed()
{
    *m_alive = false;
}

QCoro::Task<> ActivityFeed::show(std::optional<ActivityTarget> target, CancelToken cancel)
{
    if (target != m_target) {
        m_target = std::move(target);
        // The old cursor and items go before targetChanged is emitted, so its listeners find an
        // empty feed.
        m_next.reset();
        setItems({});
        setUnavailable(false);
        emit targetChanged();
    }
    co_await refresh(std::move(cancel));
}

QCoro::Task<> ActivityFeed::refresh(CancelToken cancel)
{
    if (!m_target) {
        co_return;
    }
    // Copies taken before the wait: the target to compare with afterwards, and the flag and the
    // service so that both outlive the feed if it is destroyed meanwhile.
    const ActivityTarget shown = *m_target;
    const auto alive = m_alive;
    const auto api = m_api;
    setLoading(true);
    std::optional<ActivityPage> page;
    try {
        page = co_await api->activity(shown, std::nullopt, kPageSize, cancel);
    } catch (const APIError &error) {
        // The flag has to be tested first, since m_target may only be read while the feed exists.
        if (!*alive || m_target != shown) {
            co_return;
        }
        // Being offline keeps the loaded items, while a 404 empties the feed. Other errors, and
        // any failure after a cancel, only end the loading state.
        if (!cancel.isCancelled()) {
            if (error.kind() == APIError::Kind::Offline) {
                setOffline(true);
            } else if (error.isServer(404)) {
                m_next.reset();
                setItems({});
                setUnavailable(true);
            }
        }
        setLoading(false);
        co_return;
    }
    if (!*alive || m_target != shown) {
        co_return;
    }
    setOffline(false);
    setUnavailable(false);
    mergeNewest(*page);
    setLoading(false);
}

// Expects the page newest first, so its last item is the oldest. Take a page from 90 down to 50,
// and loaded items at 55, 50 and 40 that it does not hold. The one at 55 lies inside the page's
// range yet is missing from it, so it is dropped; those at 50 and 40 are kept below the page.
void ActivityFeed::mergeNewest(const ActivityPage &page)
{
    QSet<QString> fresh;
    fresh.reserve(page.items.size());
    for (const ActivityItem &item : page.items) {
        fresh.insert(item.id);
    }
    const qint64 oldest = page.items.isEmpty() ? std::numeric_limits<qint64>::max() : page.items.last().at;
    // The loaded pages continue below this one only when it reaches them:
    // after more than a page of new events, keeping them would leave a gap
    // between the page and them that no cursor ever fills.
    const bool reaches = page.items.isEmpty() || std::any_of(m_items.cbegin(), m_items.cend(), [&](const auto &item) {
                             return fresh.contains(item.id) || item.at >= oldest;
                         });
    // Items of the page's oldest millisecond that it does not hold may lie
    // just past its end (the page was cut there): they stay, as nothing else
    // would bring them back.
    QList<ActivityItem> kept;
    if (reaches) {
        for (const ActivityItem &item : std::as_const(m_items)) {
            if (!fresh.contains(item.id) && item.at <= oldest) {
                kept.append(item);
            }
        }
    }
    // With items kept, the cursor stays, because it continues from the end of those older items.
    // With none kept, the list ends where the page does and takes the page's cursor. A page
    // without a cursor is the whole activity, so anything older is dropped.
    if (!page.next || kept.isEmpty()) {
        m_next = page.next;
        if (!page.next) {
            kept.clear();
        }
    }
    setItems(page.items + kept);
}

QCoro::Task<> ActivityFeed::loadMore()
{
    if (!m_target || !m_next || m_loading) {
        co_return;
    }
    const ActivityTarget shown = *m_target;
    const QString cursor = *m_next;
    const auto alive = m_alive;
    const auto api = m_api;
    setLoading(true);
    std::optional<ActivityPage> page;
    try {
        page = co_await api->activity(shown, cursor, kPageSize);
    } catch (const APIError &error) {
        // The items and the cursor stay as they were, so the same page can be asked for again.
        if (*alive && m_target == shown) {
            if (error.kind() == APIError::Kind::Offline) {
                setOffline(true);
            }
            setLoading(false);
        }
        co_return;
    }
    if (!*alive || m_target != shown) {
        co_return;
    }
    // A refresh may have run during the wait, as it does not check m_loading. If it replaced the
    // cursor, this page no longer follows the end of the list and is dropped.
    if (m_next == cursor) {
        setOffline(false);
        QSet<QString> loaded;
        loaded.reserve(m_items.size());
        for (const ActivityItem &item : std::as_const(m_items)) {
            loaded.insert(item.id);
        }
        QList<ActivityItem> items = m_items;
        for (const ActivityItem &item : std::as_const(page->items)) {
            if (!loaded.contains(item.id)) {
                items.append(item);
            }
        }
        // Set before setItems(), so listeners of itemsChanged already see the new cursor.
        m_next = page->next;
        setItems(std::move(items));
    }
    setLoading(false);
}

void ActivityFeed::setItems(QList<ActivityItem> items)
{
    if (items != m_items) {
        m_items = std::move(items);
        emit itemsChanged();
    }
}

void ActivityFeed::setOffline(bool offline)
{
    if (offline != m_offline) {
        m_offline = offline;
        emit offlineChanged();
    }
}

void ActivityFeed::setLoading(bool loading)
{
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

void ActivityFeed::setUnavailable(bool unavailable)
{
    if (unavailable != m_unavailable) {
        m_unavailable = unavailable;
        emit unavailableChanged();
    }
}

} // namespace vx
