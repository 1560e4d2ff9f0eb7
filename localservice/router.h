#pragma once

#include "service_request.h"

#include <functional>
#include <memory>
#include <vector>

namespace vxs {

struct Account;

// What a route's handler gets: the request, the signed-in account (none on
// the administration routes) and the values of the pattern's "{...}"
// segments, in order.
struct RouteContext {
    const ServiceRequest &request;
    const Account *account;
    QStringList params;

    const Account &user() const { return *account; }
    const QString &param(qsizetype index) const { return params.at(index); }
};

using RouteHandler = std::function<Reply(const RouteContext &)>;

// Method and path dispatch. Patterns are paths of literal segments and
// "{name}" placeholders, each placeholder matching exactly one segment
// ("notes/{id}/layout").
class Router {
public:
    void add(const QByteArray &method, const QString &pattern, RouteHandler handler);
    // A member function of a resource's handler object.
    template <typename Routes>
    void add(const QByteArray &method, const QString &pattern, std::shared_ptr<Routes> routes,
        Reply (Routes::*handler)(const RouteContext &))
    {
        add(method, pattern, [routes, handler](const RouteContext &context) { return ((*routes).*handler)(context); });
    }

    // Whether some pattern matches the path, whatever the method.
    bool knows(const QStringList &segments) const;

    // The handler's reply; 404 when no pattern matches the path and 405 when
    // patterns match but none for this method.
    Reply dispatch(const ServiceRequest &request, const Account *account) const;

private:
    struct Route {
        QByteArray method;
        QStringList pattern;
        RouteHandler handler;
    };
    static bool matches(const QStringList &pattern, const QStringList &segments, QStringList *params);

    std::vector<Route> m_routes;
};

} // namespace vxs
