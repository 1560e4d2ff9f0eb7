#pragma once

namespace vxs {

class FaultPlan;
class Router;
class ServiceState;

// Each resource registers its endpoints on the router; handlers read and
// change the state and answer records as the client reads them.
void addMeRoutes(Router &router, ServiceState &state);
void addNotesRoutes(Router &router, ServiceState &state);
// The loopback-only test controls under "/__admin".
void addAdminRoutes(Router &router, FaultPlan &faults);

} // namespace vxs
