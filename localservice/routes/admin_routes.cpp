#include "faults.h"
#include "router.h"
#include "routes/routes.h"

#include <QJsonDocument>

namespace vxs {

void addAdminRoutes(Router &router, FaultPlan &faults)
{
    router.add("POST", QStringLiteral("__admin/faults"), [&faults](const RouteContext &context) {
        const auto document = QJsonDocument::fromJson(context.request.body);
        QString error = QStringLiteral("the body must be a JSON object");
        const auto fault = document.isObject() ? Fault::fromJson(document.object(), &error) : std::nullopt;
        if (!fault) {
            return Reply::error(400, QStringLiteral("invalid_body"), error);
        }
        faults.add(*fault);
        return Reply::json(QJsonObject{{QStringLiteral("faults"), faults.toJson()}});
    });
    router.add("DELETE", QStringLiteral("__admin/faults"), [&faults](const RouteContext &) {
        faults.clear();
        return Reply::empty();
    });
}

} // namespace vxs
