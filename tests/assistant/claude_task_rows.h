#pragma once

#include "service/task_row.h"

#include <optional>

namespace vx::test {

// A task of a sticky as the tasks store lists it; with a phase, or when
// `agent` says so, an agent has it.
inline TaskRow claudeTask(const QString &noteId, const QString &blockId, const QString &text,
                          TaskState state = TaskState::todo, std::optional<QString> phase = std::nullopt,
                          bool agent = false)
{
    TaskRow row;
    row.noteId = noteId;
    row.blockId = blockId;
    row.text = text;
    row.state = state;
    if (agent || phase) {
        row.agent = TaskAgent{QStringLiteral("agent:u1"), std::move(phase), std::nullopt, std::nullopt};
    }
    return row;
}

} // namespace vx::test
