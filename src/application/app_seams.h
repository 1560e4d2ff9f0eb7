#pragma once

#include "application/ai_prefs_port.h"
#include "application/approvals_port.h"
#include "application/copilot_port.h"
#include "application/dictation_port.h"
#include "application/invites_port.h"
#include "application/meeting_port.h"
#include "application/migration_port.h"
#include "application/sign_in_port.h"
#include "application/web_data_port.h"
#include "desk/window_manager_port.h"

#include <memory>

namespace vx {

// The parts of the application that the model drives but other subsystems
// provide. Each starts as a stand-in that does nothing, until the subsystem
// that provides it is plugged in (AppModel::seams()).
struct AppSeams {
    std::shared_ptr<WindowManagerPort> windows;
    std::shared_ptr<SignInPort> signIn;
    std::shared_ptr<WebDataPort> webData;
    std::shared_ptr<InvitesPort> invites;
    std::shared_ptr<ApprovalsPort> approvals;
    std::shared_ptr<AIPrefsPort> aiPrefs;
    std::shared_ptr<MigrationPort> migration;
    std::shared_ptr<DictationPort> dictation;
    std::shared_ptr<CopilotPort> copilot;
    std::shared_ptr<MeetingPort> meeting;

    // Every seam a stand-in that does nothing.
    static AppSeams inert();
};

} // namespace vx
