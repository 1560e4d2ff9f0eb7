#include "accounts.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

namespace vxs {

void addMeRoutes(Router &router, ServiceState &)
{
    router.add("GET", QStringLiteral("me"), [](const RouteContext &context) {
        return Reply::json(context.user().userJson());
    });
}

} // namespace vxs
