/*
 * Keeps the routes in the order they were added and answers a request with the first one whose
 * path and method both fit. Each lookup scans the list from the start, so where two patterns
 * overlap for the same method, the one added earlier wins.
 */
#include "router.h"

#include <algorithm>

namespace vxs {

void Router::add(const QByteArray &method, const QString &pattern, RouteHandler handler)
{
    // Empty parts are dropped, so "/notes/{id}/" and "notes/{id}" are stored as the same two
    // segments.
    m_routes.push_back(Route{method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

bool Router::matches(const QStringList &pattern, const QStringList &segments, QStringList *params)
{
    if (pattern.size() != segments.size()) {
        return false;
    }
    // The values go to a local list first, so a failed match leaves the caller's list untouched.
    QStringList values;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &part = pattern.at(i);
        if (part.startsWith(QLatin1Char('{')) && part.endsWith(QLatin1Char('}'))) {
            values.append(segments.at(i));
        } else if (part != segments.at(i)) {
            return false;
        }
    }
    *params = values;
    return true;
}

bool Router::knows(const QStringList &segments) const
{
    QStringList params;
    return std::any_of(m_routes.cbegin(), m_routes.cend(),
        [&](const Route &route) { return matches(route.pattern, segments, &params); });
}

Reply Router::dispatch(const ServiceRequest &request, const Account *account) const
{
    bool pathKnown = false;
    for (const auto &route : m_routes) {
        QStringList params;
        if (!matches(route.pattern, request.segments, &params)) {
            continue;
        }
        // A path match under another method does not end the search, since a later route may hold
        // the same path for this method.
        pathKnown = true;
        if (route.method == request.method) {
            return route.handler(RouteContext{request, account, params});
        }
    }
    if (pathKnown) {
        return Reply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("method not allowed"));
    }
    return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("not found"));
}

} // namespace vxs
