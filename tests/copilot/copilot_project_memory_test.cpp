/*
 * Runs CopilotProjectMemory against a scripted start function and in-memory defaults, and checks
 * which project it tries, what it stores afterwards and how it ends. The candidates are ranked
 * explicit, focused, remembered. Each row gets fresh defaults, so nothing remembered leaks into
 * the next one.
 */
#include "copilot/copilot_project_memory.h"

#include "service/api_error.h"
#include "support/memory_defaults.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// One scenario: the three candidate projects, how the start behaves, then the expected calls,
// stored value and outcome.
struct Case {
    const char *name;
    std::optional<QString> explicitProject;
    std::optional<QString> focused;
    std::optional<QString> remembered;
    // What the start answers for a project (none: it starts).
    std::optional<int> statusFor;
    bool started;
    // The projects passed to the start, in order. An entry without a value is a start without a
    // project, so a focused 404 gives b and then none.
    QList<std::optional<QString>> expectedCalls;
    std::optional<QString> expectedRemembered;
    enum class Outcome { ok, noAccess, apiError } outcome;
};

TEST(CopilotProjectMemoryTest, ChoosesRemembersAndRecovers)
{
    using O = Case::Outcome;
    const std::optional<QString> none;
    // Only a start that succeeds with a project stores it. A 403 or 404 clears the stored value
    // only if it names the refused project: explicit a refused with c remembered leaves c, with a
    // remembered leaves nothing.
    const QList<Case> cases{
        {"nothing at all", none, none, none, std::nullopt, true, {none}, none, O::ok},
        {"explicit wins and is remembered", "a", "b", "c", std::nullopt, true, {"a"}, "a", O::ok},
        {"focused before remembered", none, "b", "c", std::nullopt, true, {"b"}, "b", O::ok},
        {"remembered", none, none, "c", std::nullopt, true, {"c"}, "c", O::ok},
        {"a refused start stores nothing", none, "b", "c", std::nullopt, false, {"b"}, "c", O::ok},
        {"explicit 403 is no access, remembered other stays", "a", none, "c", 403, true, {"a"}, "c", O::noAccess},
        {"explicit 403 equal to remembered is forgotten", "a", none, "a", 403, true, {"a"}, none, O::noAccess},
        {"focused 404 starts without a project", none, "b", "c", 404, true, {"b", none}, "c", O::ok},
        {"remembered 404 is forgotten", none, none, "c", 404, true, {"c", none}, none, O::ok},
        {"500 propagates", none, "b", "c", 500, true, {"b"}, "c", O::apiError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        if (c.remembered) {
            defaults.setString(CopilotProjectMemory::kLastProjectKey, *c.remembered);
        }
        QList<std::optional<QString>> calls;
        const CopilotProjectMemory::Start begin = [&](std::optional<QString> project) -> QCoro::Task<bool> {
            calls.append(project);
            // The failure applies only to calls that name a project, so the retry without one
            // after a 404 can succeed.
            if (project && c.statusFor) {
                throw APIError::server(*c.statusFor, QStringLiteral("x"), QString());
            }
            co_return c.started;
        };
        CopilotProjectMemory memory(defaults);
        auto run = start(memory.start(c.explicitProject, c.focused, begin));
        // The fake start never suspends, so the task has to be finished here without an event
        // loop.
        ASSERT_TRUE(run->done());
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(defaults.stringValue(CopilotProjectMemory::kLastProjectKey), c.expectedRemembered);
        // Reading the value rethrows what the task threw. Each branch compares the outcome, so a
        // missing exception fails the row just as a wrong one does.
        try {
            run->value();
            EXPECT_EQ(c.outcome, O::ok);
        } catch (const CopilotProjectMemory::NoAccess &) {
            EXPECT_EQ(c.outcome, O::noAccess);
        } catch (const APIError &error) {
            EXPECT_EQ(c.outcome, O::apiError);
            EXPECT_TRUE(error.isServer(500));
        }
    }
}

} // namespace
