/*
 * Works out, from the executor's status, one sticky, the task rows and the last destination's key,
 * what the send-to-Claude popover can offer. The constructor's order matters: destinations come
 * before the preselection that searches them, and the sticky's sessions before the delegated rows
 * that look into them. action() then reads those results and says what sending would do, without
 * doing it.
 */
#include "assistant/send_to_claude_plan.h"

#include <QCoreApplication>

namespace vx {

namespace {

// An empty string counts as missing, the same as none.
bool present(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

QString ClaudeDestination::key() const
{
    return (kind == Kind::executor ? QStringLiteral("executor:") : QStringLiteral("app:")) + project.name;
}

SendToClaudePlan::SendToClaudePlan(const std::optional<AgentLiveStatus> &status, const Note &sticky,
                                   const QList<TaskRow> &tasks, const std::optional<QString> &lastDestination)
    : note(sticky)
{
    connected = status && status->online;
    const QList<AgentProject> projects = status ? status->projects : QList<AgentProject>{};

    // A project with both a folder id and a path is listed twice: one named Site gives
    // "executor:Site" here and "app:Site" in the next loop. One with neither gives nothing.
    for (const AgentProject &project : projects) {
        if (present(project.folderId)) {
            destinations << ClaudeDestination::executor(project);
        }
    }
    for (const AgentProject &project : projects) {
        if (present(project.path)) {
            destinations << ClaudeDestination::claudeApp(project);
        }
    }

    const auto first = [this](const auto &matches) -> std::optional<ClaudeDestination> {
        for (const ClaudeDestination &destination : destinations) {
            if (matches(destination)) {
                return destination;
            }
        }
        return std::nullopt;
    };
    // An empty key selects nothing, because a destination's key starts with its kind's prefix; a
    // key whose project is gone falls through to the next choice.
    if (lastDestination) {
        selected = first([&](const ClaudeDestination &d) { return d.key() == *lastDestination; });
    }
    if (!selected) {
        // Executor destinations have a non-empty folder id, so a sticky without a folder matches
        // none here and gets the first destination.
        selected = first([&](const ClaudeDestination &d) {
            return d.kind == ClaudeDestination::Kind::executor && d.project.folderId == note.folderId;
        });
    }
    if (!selected && !destinations.isEmpty()) {
        selected = destinations.first();
    }

    for (const TaskRow &row : tasks) {
        if (row.noteId == note.id && row.state != TaskState::done && !row.agent) {
            openTasks << row;
        }
    }
    if (status) {
        for (const AgentTaskSession &session : status->sessions) {
            if (session.noteId == note.id) {
                sessions << session;
            }
        }
    }
    for (const TaskRow &row : tasks) {
        if (row.noteId != note.id || !row.agent) {
            continue;
        }
        // Points into `sessions`, which is complete by now; appending to it in this loop could
        // leave the pointer dangling.
        const AgentTaskSession *session = nullptr;
        for (const AgentTaskSession &candidate : sessions) {
            if (candidate.blockId == row.blockId) {
                session = &candidate;
                break;
            }
        }
        DelegatedRow delegated;
        delegated.row = row;
        // The phase on the task row wins over the session's; with neither, it stays none.
        delegated.phase = row.agent->phase ? row.agent->phase : (session ? session->phase : std::nullopt);
        if (session && session->cwd) {
            delegated.resume = ClaudeLaunch::resume(*session->cwd, session->session);
        }
        delegatedRows << delegated;
    }
}

QString SendToClaudePlan::statusLabel() const
{
    //: The state of the assistant's executor on this computer
    return connected ? QCoreApplication::translate("SendToClaudePlan", "Conectado")
                     : QCoreApplication::translate("SendToClaudePlan", "Desconectado");
}

std::optional<SendToClaudeAction> SendToClaudePlan::action(const ClaudeDestination &destination) const
{
    const AgentProject &project = destination.project;
    // An app link needs only the project's path; a connected executor and open tasks are required
    // for delegating alone.
    if (destination.kind == ClaudeDestination::Kind::claudeApp) {
        if (!present(project.path)) {
            return std::nullopt;
        }
        return SendToClaudeAction{SendToClaudeAction::OpenURL{
            ClaudeLaunch::newSessionURL(*project.path, ClaudeLaunch::prompt(note, openTasks))}};
    }
    if (!connected || openTasks.isEmpty() || !present(project.folderId)) {
        return std::nullopt;
    }
    SendToClaudeAction::Delegate delegate;
    for (const TaskRow &row : openTasks) {
        delegate.blockIds << row.blockId;
    }
    // A sticky in folder a, sent to a project with folder b, gets moveTo b; already in b, it gets
    // none.
    if (note.folderId != project.folderId) {
        delegate.moveTo = project.folderId;
    }
    return SendToClaudeAction{delegate};
}

} // namespace vx
