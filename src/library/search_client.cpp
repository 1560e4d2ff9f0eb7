/*
 * Answers searches from a small list of recent answers, or asks the API and stores what comes
 * back. The list stays in storing order, which makes its front the entry to evict.
 */
#include "library/search_client.h"

#include <QDateTime>

namespace vx {

std::optional<TabItem> item(const SearchResult &result)
{
    // A hit without a kind counts as a note, and a note that is not a board opens as a sticky.
    const QString kind = result.kind.value_or(QStringLiteral("note"));
    if (kind == QLatin1String("project")) {
        return result.folder ? std::optional(TabItem::project(result.folder->id)) : std::nullopt;
    }
    if (!result.noteId) {
        return std::nullopt;
    }
    return kind == QLatin1String("board") ? TabItem::board(*result.noteId) : TabItem::sticky(*result.noteId);
}

SearchClient::SearchClient(std::shared_ptr<ActivitySearchAPI> api, std::function<qint64()> now)
    : m_api(std::move(api)), m_now(now ? std::move(now) : [] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

QCoro::Task<QList<SearchResult>> SearchClient::results(QString q, SearchScope scope, CancelToken cancel)
{
    const Key key{scope, q};
    const qint64 asked = m_now();
    // An answer exactly 60000 ms old is still served; at 60001 ms it goes.
    m_cache.removeIf([asked](const Entry &entry) { return asked - entry.at > kTimeToLive.count(); });
    for (const Entry &entry : std::as_const(m_cache)) {
        if (entry.key == key) {
            QList<SearchResult> cached = entry.results;
            co_return cached;
        }
    }
    const auto api = m_api;
    const quint64 generation = m_generation;
    QList<SearchResult> answer = co_await api->search(q, scope, kLimit, std::move(cancel));
    // clear() ran during the wait: the caller still gets its answer, but it must not enter the
    // emptied cache.
    if (generation != m_generation) {
        co_return answer;
    }
    // Two requests for one key can overlap; the later answer replaces the earlier, so a key has
    // one entry.
    m_cache.removeIf([&key](const Entry &entry) { return entry.key == key; });
    m_cache.append({key, m_now(), answer});
    while (m_cache.size() > kCapacity) {
        m_cache.removeFirst();
    }
    co_return answer;
}

void SearchClient::clear()
{
    m_cache.clear();
    ++m_generation;
}

} // namespace vx
