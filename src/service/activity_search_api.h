#pragma once

#include "platform/cancel.h"
#include "service/activity_records.h"
#include "service/search_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// The activity feed and the full-text search of the service. Every call
// throws APIError; cancelling `cancel` abandons the request, which then fails
// as offline.
class ActivitySearchAPI {
public:
    virtual ~ActivitySearchAPI() = default;

    // The page of `target`'s activity older than the cursor `before` (the
    // newest page without one), at most `limit` items.
    virtual QCoro::Task<ActivityPage> activity(ActivityTarget target, std::optional<QString> before, int limit,
                                               CancelToken cancel = {}) = 0;
    // At most `limit` hits for the query within `scope`.
    virtual QCoro::Task<QList<SearchResult>> search(QString query, SearchScope scope, int limit,
                                                    CancelToken cancel = {}) = 0;
};

} // namespace vx
