#pragma once

#include "assistant/claude_launch.h"
#include "service/agent_live_status.h"
#include "service/note.h"
#include "service/task_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>

namespace vx {

// Where a sticky's open tasks can go: to the assistant's executor, to be
// worked on in one of its projects, or to a new Claude app session in a
// project's folder.
struct ClaudeDestination {
    enum class Kind { executor, claudeApp };

    Kind kind = Kind::executor;
    AgentProject project;

    static ClaudeDestination executor(AgentProject project) { return {Kind::executor, std::move(project)}; }
    static ClaudeDestination claudeApp(AgentProject project) { return {Kind::claudeApp, std::move(project)}; }

    // "executor:" or "app:" and the project's name: what "sendToClaude.last"
    // keeps. Projects are told apart by name only.
    QString key() const;

    bool operator==(const ClaudeDestination &) const = default;
};

// What sending to a destination does.
struct SendToClaudeAction {
    // Assign these tasks of the sticky to the assistant, once the sticky is
    // moved into `moveTo` when given.
    struct Delegate {
        QStringList blockIds;
        std::optional<QString> moveTo;
        bool operator==(const Delegate &) const = default;
    };
    // Open this link, which starts a new Claude app session.
    struct OpenURL {
        QUrl url;
        bool operator==(const OpenURL &) const = default;
    };

    std::variant<Delegate, OpenURL> value;

    bool operator==(const SendToClaudeAction &) const = default;
};

// The decisions behind the send-to-Claude popover, from the executor's
// status, the sticky, the account's task rows and the destination used last:
// a plain value rebuilt whenever any of them changes.
struct SendToClaudePlan {
    // A task of the sticky that an agent already has.
    struct DelegatedRow {
        TaskRow row;
        // What the agent says it is doing.
        std::optional<QString> phase;
        // The commands that reopen its Claude session.
        std::optional<ClaudeLaunch::Resume> resume;

        bool operator==(const DelegatedRow &) const = default;
    };

    // `status` is none before it was fetched or when fetching failed;
    // `lastDestination` is the stored key, empty when nothing was ever sent.
    SendToClaudePlan(const std::optional<AgentLiveStatus> &status, const Note &note, const QList<TaskRow> &tasks,
                     const std::optional<QString> &lastDestination);

    bool connected = false;
    // Executor destinations first, then Claude app ones, each in the
    // executor's order of projects.
    QList<ClaudeDestination> destinations;
    std::optional<ClaudeDestination> selected;
    // The sticky's tasks not done and with no agent: what sending hands over.
    QList<TaskRow> openTasks;
    QList<AgentTaskSession> sessions;
    QList<DelegatedRow> delegatedRows;
    Note note;

    // "Conectado" or "Desconectado".
    QString statusLabel() const;
    // None: the destination cannot be sent to now.
    std::optional<SendToClaudeAction> action(const ClaudeDestination &destination) const;
    bool canSend(const ClaudeDestination &destination) const { return action(destination).has_value(); }
};

} // namespace vx
