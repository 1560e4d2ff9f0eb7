/*
 * Builds SendToClaudePlan values from a status, a sticky, task rows and the key used last, and
 * reads back what the plan derived. Nothing here is asynchronous: a plan is complete once
 * constructed, and action and canSend are asked of it per destination. The four shared projects
 * combine present, missing and empty folder ids and paths, which decide the destinations a project
 * offers. Preselection and actions are table-driven, one row per rule.
 */
#include "assistant/send_to_claude_plan.h"
#include "claude_task_rows.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Destination = ClaudeDestination;
using Delegate = SendToClaudeAction::Delegate;

AgentProject project(const QString &name, std::optional<QString> folderId, std::optional<QString> path)
{
    return AgentProject{name, std::move(folderId), std::move(path)};
}

// Has both a folder id and a path, so it yields an executor and an app destination. B has only a
// path and gives just the app; C has only a folder id and gives just the executor.
const AgentProject kA = project("A", "fA", "/src/a");
const AgentProject kB = project("B", std::nullopt, "/src/b");
const AgentProject kC = project("C", "fC", std::nullopt);
// Empty strings instead of missing values: they must count as absent, so this project offers no
// destination.
const AgentProject kNothing = project("N", "", "");

AgentLiveStatus status(bool online, QList<AgentProject> projects, QList<AgentTaskSession> sessions = {})
{
    AgentLiveStatus out;
    out.online = online;
    out.projects = std::move(projects);
    out.sessions = std::move(sessions);
    return out;
}

// The id n1 ties the sticky to the rows and sessions below; rows of another note must be ignored.
Note sticky(std::optional<QString> folderId)
{
    Note note;
    note.id = QStringLiteral("n1");
    note.preview = QStringLiteral("Lançamento");
    note.folderId = std::move(folderId);
    return note;
}

// Either a phase or the agent flag is enough to make a task delegated, so the tests set them
// separately.
TaskRow row(const QString &noteId, const QString &blockId, TaskState state = TaskState::todo,
            std::optional<QString> agentPhase = std::nullopt, bool agent = false)
{
    return test::claudeTask(noteId, blockId, QStringLiteral("tarefa ") + blockId, state, std::move(agentPhase), agent);
}

QStringList keys(const QList<Destination> &destinations)
{
    QStringList out;
    for (const Destination &d : destinations) {
        out << d.key();
    }
    return out;
}

// The tasks are sorted even without a status. The phase alone puts b2 among the delegated rows,
// and with no session to continue it offers no resume.
TEST(SendToClaudePlan, WithoutAStatusNothingConnectsButTheStickysTasksAreSorted)
{
    const QList<TaskRow> tasks{row("n1", "b1"), row("n1", "b2", TaskState::todo, QStringLiteral("Implementando"))};
    const SendToClaudePlan plan(std::nullopt, sticky("fA"), tasks, QString());
    EXPECT_FALSE(plan.connected);
    EXPECT_EQ(plan.statusLabel(), QStringLiteral("Desconectado"));
    EXPECT_TRUE(plan.destinations.isEmpty());
    EXPECT_FALSE(plan.selected);
    EXPECT_TRUE(plan.sessions.isEmpty());
    ASSERT_EQ(plan.openTasks.size(), 1);
    ASSERT_EQ(plan.delegatedRows.size(), 1);
    EXPECT_EQ(plan.delegatedRows[0].phase, QStringLiteral("Implementando"));
    EXPECT_FALSE(plan.delegatedRows[0].resume);
}

// Four projects give four destinations, not eight: executors need a folder id (A, C) and apps need
// a path (A, B). Each group keeps the order of the status.
TEST(SendToClaudePlan, ExecutorsComeFirstThenAppsInTheExecutorsOrder)
{
    const SendToClaudePlan plan(status(true, {kA, kB, kC, kNothing}), sticky(std::nullopt), {}, QString());
    EXPECT_EQ(plan.statusLabel(), QStringLiteral("Conectado"));
    EXPECT_EQ(keys(plan.destinations), (QStringList{"executor:A", "executor:C", "app:A", "app:B"}));
}

struct PreselectCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char *name;
    std::optional<QString> folderId;
    std::optional<QString> last;
    std::optional<QString> expected;
};

class Preselection : public testing::TestWithParam<PreselectCase> {};

TEST_P(Preselection, PrefersLastThenOwnProjectThenFirst)
{
    const PreselectCase &c = GetParam();
    const SendToClaudePlan plan(status(true, {kA, kB, kC}), sticky(c.folderId), {}, c.last);
    // Both sides are optional keys, so a missing selection compares like any other outcome instead
    // of dereferencing an empty one.
    EXPECT_EQ(plan.selected ? std::optional(plan.selected->key()) : std::nullopt, c.expected);
}

// The destinations are executor:A, executor:C, app:A and app:B. A last key wins only if it is
// among them, even against the sticky's own project. With folder fC and the vanished app:Z the
// choice falls to executor:C; with fZ, which no project has, it falls to the first, executor:A.
INSTANTIATE_TEST_SUITE_P(
    SendToClaudePlan, Preselection,
    testing::Values(PreselectCase{"lastAppEvenInOwnProject", "fA", "app:A", "app:A"},
                    PreselectCase{"lastExecutor", std::nullopt, "executor:C", "executor:C"},
                    PreselectCase{"emptyLastFallsToOwnProject", "fC", "", "executor:C"},
                    PreselectCase{"noLastFallsToOwnProject", "fC", std::nullopt, "executor:C"},
                    PreselectCase{"goneKeyFallsToOwnProject", "fC", "app:Z", "executor:C"},
                    PreselectCase{"goneKeyNoProjectFallsToFirst", std::nullopt, "executor:Z", "executor:A"},
                    PreselectCase{"otherProjectFallsToFirst", "fZ", std::nullopt, "executor:A"}),
    [](const auto &info) { return std::string(info.param.name); });

// The last key names a project that is in the status but offers nothing, so it must not be revived
// as a selection.
TEST(SendToClaudePlan, NoDestinationMeansNoPreselection)
{
    const SendToClaudePlan plan(status(true, {kNothing}), sticky("fA"), {}, QStringLiteral("executor:N"));
    EXPECT_TRUE(plan.destinations.isEmpty());
    EXPECT_FALSE(plan.selected);
}

// Open means of this sticky, not done and without an agent, in the order given. Being done does
// not take a row out of the delegated ones: agentDone stays there because of its phase.
TEST(SendToClaudePlan, OpenTasksAreTheStickysUndoneTasksWithoutAnAgent)
{
    const QList<TaskRow> tasks{
        row("n1", "todo"),
        row("other", "elsewhere"),
        row("n1", "done", TaskState::done),
        row("n1", "doing", TaskState::doing),
        row("n1", "agentDoing", TaskState::doing, std::nullopt, true),
        row("n1", "agentDone", TaskState::done, QStringLiteral("pronto")),
    };
    const SendToClaudePlan plan(status(true, {kA}), sticky("fA"), tasks, QString());
    QStringList open;
    for (const TaskRow &task : plan.openTasks) {
        open << task.blockId;
    }
    EXPECT_EQ(open, (QStringList{"todo", "doing"}));
    QStringList delegated;
    for (const auto &d : plan.delegatedRows) {
        delegated << d.row.blockId;
    }
    EXPECT_EQ(delegated, (QStringList{"agentDoing", "agentDone"}));
}

TEST(SendToClaudePlan, DelegatedRowsTakeTheFirstSessionOfTheirBlock)
{
    // The first entry shares block b1 but belongs to another note, so matching by block alone
    // would pick x-0. Of the two that fit, s-1 wins because it comes first.
    const QList<AgentTaskSession> sessions{
        {"other", "b1", "x-0", "/elsewhere", "Aprovar"},
        {"n1", "b1", "s-1", "/w/a", "Implementando"},
        {"n1", "b1", "s-2", "/w/b", "revisão"},
        {"n1", "b2", "s-3", std::nullopt, "revisão"},
        {"n1", "b3", "bad id", "/w/c", std::nullopt},
    };
    const QList<TaskRow> tasks{row("n1", "b1", TaskState::doing, std::nullopt, true),
                               row("n1", "b2", TaskState::doing, QStringLiteral("Aprovar spec")),
                               row("n1", "b3", TaskState::doing, std::nullopt, true),
                               row("n1", "b4", TaskState::doing, std::nullopt, true)};
    const SendToClaudePlan plan(status(true, {kA}, sessions), sticky("fA"), tasks, QString());
    // Five sessions go in; the one of the other note is dropped.
    EXPECT_EQ(plan.sessions.size(), 4);
    ASSERT_EQ(plan.delegatedRows.size(), 4);
    // The session's phase when the agent has none; its commands.
    EXPECT_EQ(plan.delegatedRows[0].phase, QStringLiteral("Implementando"));
    // The expected commands come from the same helper, so this checks which directory and session
    // id were chosen, not the wording of the commands.
    EXPECT_EQ(plan.delegatedRows[0].resume, ClaudeLaunch::resume("/w/a", "s-1"));
    // The agent's phase first; no working directory, no commands.
    EXPECT_EQ(plan.delegatedRows[1].phase, QStringLiteral("Aprovar spec"));
    EXPECT_FALSE(plan.delegatedRows[1].resume);
    // An unsafe session id gives no commands.
    EXPECT_FALSE(plan.delegatedRows[2].resume);
    // No session at all.
    EXPECT_FALSE(plan.delegatedRows[3].phase);
    EXPECT_FALSE(plan.delegatedRows[3].resume);
}

struct ActionCase {
    const char *name;
    bool online;
    std::optional<QString> stickyFolder;
    bool withOpenTask;
    Destination destination;
    // No value means the send is refused; canSend must then be false as well.
    std::optional<SendToClaudeAction> expected;
};

class Actions : public testing::TestWithParam<ActionCase> {};

TEST_P(Actions, FollowTheirConditions)
{
    const ActionCase &c = GetParam();
    // A done task is present in each case, so the case without an open task still has a task and
    // shows that done ones do not count.
    QList<TaskRow> tasks{row("n1", "done", TaskState::done)};
    if (c.withOpenTask) {
        tasks << row("n1", "b1") << row("n1", "b2", TaskState::doing);
    }
    const SendToClaudePlan plan(status(c.online, {kA, kB, kC, kNothing}), sticky(c.stickyFolder), tasks, QString());
    EXPECT_EQ(plan.action(c.destination), c.expected);
    EXPECT_EQ(plan.canSend(c.destination), c.expected.has_value());
}

// No folder means the sticky stays where it is; the other constant names the folder it moves to.
const SendToClaudeAction kToOwnProject{Delegate{{"b1", "b2"}, std::nullopt}};
const SendToClaudeAction kMovedToA{Delegate{{"b1", "b2"}, QStringLiteral("fA")}};

// A sticky in fA stays put when sent to A, while one in fC or in no project moves to fA. In the
// empty folder case the sticky and the project both hold "", so comparing the two ids is not
// enough: an executor without a real folder id must be refused first. The app cases are online
// with open tasks, so only the missing or empty path can refuse them.
INSTANTIATE_TEST_SUITE_P(
    SendToClaudePlan, Actions,
    testing::Values(
        ActionCase{"executorInOwnProjectMovesNothing", true, "fA", true, Destination::executor(kA), kToOwnProject},
        ActionCase{"executorFromNoProjectMoves", true, std::nullopt, true, Destination::executor(kA), kMovedToA},
        ActionCase{"executorFromOtherProjectMoves", true, "fC", true, Destination::executor(kA), kMovedToA},
        ActionCase{"executorOffline", false, "fA", true, Destination::executor(kA), std::nullopt},
        ActionCase{"executorWithoutOpenTask", true, "fA", false, Destination::executor(kA), std::nullopt},
        ActionCase{"executorWithoutFolderId", true, "fA", true, Destination::executor(kB), std::nullopt},
        ActionCase{"executorWithEmptyFolderId", true, "", true, Destination::executor(kNothing), std::nullopt},
        ActionCase{"appWithoutPath", true, "fA", true, Destination::claudeApp(kC), std::nullopt},
        ActionCase{"appWithEmptyPath", true, "fA", true, Destination::claudeApp(kNothing), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Project B has no folder id and the executor is offline, yet the link is offered with or without
// a task: for the app only the path counts.
TEST(SendToClaudePlan, AppNeedsNeitherTheExecutorNorOpenTasks)
{
    for (const bool withTask : {false, true}) {
        QList<TaskRow> tasks;
        if (withTask) {
            tasks << row("n1", "b1");
        }
        const SendToClaudePlan plan(status(false, {kB}), sticky(std::nullopt), tasks, QString());
        const auto action = plan.action(Destination::claudeApp(kB));
        ASSERT_TRUE(action);
        // Built from the plan's own note and open tasks, so the test checks what feeds the link
        // rather than its text.
        const QUrl expected = ClaudeLaunch::newSessionURL("/src/b", ClaudeLaunch::prompt(plan.note, plan.openTasks));
        EXPECT_EQ(*action, SendToClaudeAction{SendToClaudeAction::OpenURL{expected}});
    }
}

// The prefix keeps the two destinations of one project apart, which a remembered key relies on to
// find the right one again.
TEST(ClaudeDestination, KeysNameTheKindAndTheProject)
{
    EXPECT_EQ(Destination::executor(kA).key(), QStringLiteral("executor:A"));
    EXPECT_EQ(Destination::claudeApp(kA).key(), QStringLiteral("app:A"));
    EXPECT_NE(Destination::executor(kA), Destination::claudeApp(kA));
}

} // namespace
} // namespace vx
