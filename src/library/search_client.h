#pragma once

#include "library/tab_item.h"
#include "platform/cancel.h"
#include "service/activity_search_api.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vx {

// What a search hit opens: a project hit its project, otherwise the board or
// sticky hit; none when the hit lacks the id for it.
std::optional<TabItem> item(const SearchResult &result);

// The application's one cache of full-text search answers, shared by every
// search field: at most 20 answers, each served for 60 s from when it was
// stored, the oldest stored going first. Failures are never kept. Main thread
// only.
class SearchClient {
public:
    static constexpr int kLimit = 30;
    static constexpr int kCapacity = 20;
    static constexpr std::chrono::milliseconds kTimeToLive{60000};

    struct Key {
        SearchScope scope;
        QString q;
        bool operator==(const Key &) const = default;
    };

    // `now` gives the wall clock in milliseconds since 1970.
    explicit SearchClient(std::shared_ptr<ActivitySearchAPI> api, std::function<qint64()> now = {});

    // The hits for the trimmed query `q` within `scope`, from the cache when
    // an answer for them is fresh. Throws APIError.
    QCoro::Task<QList<SearchResult>> results(QString q, SearchScope scope, CancelToken cancel = {});

    // Forgets every answer, and the answers of the requests under way: the
    // next account must not see this one's.
    void clear();
    qsizetype size() const { return m_cache.size(); }

private:
    struct Entry {
        Key key;
        qint64 at = 0;
        QList<SearchResult> results;
    };

    std::shared_ptr<ActivitySearchAPI> m_api;
    std::function<qint64()> m_now;
    QList<Entry> m_cache;
    quint64 m_generation = 0;
};

} // namespace vx
