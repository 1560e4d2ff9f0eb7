/*
 * Runs the caller's start function with the first project at hand and keeps the stored key in step
 * with how that start went.
 */
#include "copilot/copilot_project_memory.h"

#include "platform/defaults.h"
#include "service/api_error.h"

namespace vx {

QCoro::Task<> CopilotProjectMemory::start(std::optional<QString> explicitProject, std::optional<QString> focused,
                                          Start using_)
{
    const std::optional<QString> remembered = m_defaults.stringValue(kLastProjectKey);
    const std::optional<QString> chosen = explicitProject ? explicitProject : focused ? focused : remembered;

    bool started = false;
    std::optional<APIError> gone;
    try {
        started = co_await using_(chosen);
    } catch (const APIError &error) {
        // Without a chosen project a 403 or 404 cannot mean a lost project, so it goes to the
        // caller.
        if (!chosen || !(error.isServer(403) || error.isServer(404))) {
            throw;
        }
        // A catch block cannot co_await, so the second start has to wait until after it.
        gone = error;
    }
    if (!gone) {
        if (started && chosen) {
            m_defaults.setString(kLastProjectKey, *chosen);
        }
        co_return;
    }
    if (remembered == chosen) {
        m_defaults.remove(kLastProjectKey);
    }
    if (explicitProject) {
        throw NoAccess();
    }
    co_await using_(std::nullopt);
}

} // namespace vx
