#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vxs {

class FaultPlan;
class Router;
class ServiceState;

// Each resource registers its endpoints on the router; handlers read and
// change the state and answer records as the client reads them.
void addMeRoutes(Router &router, ServiceState &state);
// The sign-in pages go on `publicRouter`, which needs no bearer token.
void addAuthRoutes(Router &router, Router &publicRouter, ServiceState &state);
// The meeting site's hand-off (POST "auth/handoff" on `router`) and its
// pages on `publicRouter`: redeeming a code, and the meeting test pages.
void addMeetRoutes(Router &router, Router &publicRouter);
void addNotesRoutes(Router &router, ServiceState &state);
void addFoldersRoutes(Router &router, ServiceState &state);
// Seeding a project from a fixture goes on `adminRouter`.
void addProjectsRoutes(Router &router, Router &adminRouter, ServiceState &state);
void addInvitesRoutes(Router &router, ServiceState &state);
void addTasksRoutes(Router &router, ServiceState &state);
// The activity of notes and projects, and the full-text search.
void addActivityRoutes(Router &router, ServiceState &state);
// The assistant's requests; seeding them and reading the decisions go on
// `adminRouter`.
void addApprovalsRoutes(Router &router, Router &adminRouter, ServiceState &state);
// The migration's test control goes on `adminRouter`.
void addFeaturesRoutes(Router &router, Router &adminRouter, ServiceState &state);
void addFilesRoutes(Router &router, ServiceState &state);
// The update feed and its download page go on `publicRouter`; the feed's
// test control on `adminRouter`.
void addUpdatesRoutes(Router &publicRouter, Router &adminRouter);
// The speech sessions' test controls, on `adminRouter`.
void addSpeechRoutes(Router &adminRouter, ServiceState &state);
// A copilot conversation's turns and screenshots; the turns' scripts and
// what the turns received on `adminRouter`.
void addCopilotRoutes(Router &router, Router &adminRouter, ServiceState &state);
// The user's AI preferences; the executor's test control on `adminRouter`.
void addAIPrefsRoutes(Router &router, Router &adminRouter, ServiceState &state);
// The executor's status as its test control set it, none when it was never set.
std::optional<QJsonObject> agentStatusOf(ServiceState &state, const QString &userId);
// The loopback-only test controls under "/__admin".
void addAdminRoutes(Router &router, FaultPlan &faults, ServiceState &state);

} // namespace vxs
