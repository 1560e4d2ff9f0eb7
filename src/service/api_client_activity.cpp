// The activity log and the full-text search.
#include "service/api_client.h"

namespace vx {

// Turns two read requests into GET calls whose arguments travel in the query string. Both fill
// their query items first, move them and the caller's cancel token into send, and await the
// decoded answer.
QCoro::Task<ActivityPage> APIClient::activity(ActivityTarget target, std::optional<QString> before, int limit,
                                              CancelToken cancel)
{
    QueryItems query{{QString::fromLatin1(target.queryName()), target.id},
                     {QStringLiteral("limit"), QString::number(limit)}};
    // An absent value leaves the parameter out altogether; an empty string held in it is still
    // appended.
    if (before) {
        query.append({QStringLiteral("before"), *before});
    }
    co_return co_await send<ActivityPage>("GET", "activity", std::move(query), std::move(cancel));
}

QCoro::Task<QList<SearchResult>> APIClient::search(QString query, SearchScope scope, int limit, CancelToken cancel)
{
    QueryItems items{{QStringLiteral("q"), query}, {QStringLiteral("limit"), QString::number(limit)}};
    switch (scope.kind) {
    case SearchScope::Kind::board:
        items.append({QStringLiteral("boardId"), scope.id});
        break;
    case SearchScope::Kind::folder:
        items.append({QStringLiteral("folderId"), scope.id});
        break;
    // The unrestricted scope adds no id parameter, so scope.id is ignored here.
    case SearchScope::Kind::all:
        break;
    }
    co_return (co_await send<SearchResponse>("GET", "search", std::move(items), std::move(cancel))).results;
}

} // namespace vx
