#pragma once

#include "preview_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vxs {

// One task block of a note. Its text and state live in the note's preview
// (a task line); the block adds what the preview cannot hold: a stable id,
// the due date, the assignees and the agent.
struct TaskBlock {
    QString blockId;
    QString text;
    TaskState state = TaskState::todo;
    // The preview line that holds the task.
    int line = 0;
    std::optional<QString> parentId;
    std::optional<QJsonObject> due;
    QJsonArray assignees;
    std::optional<QJsonObject> agent;
    qint64 updatedAt = 0;

    QJsonObject toStorage() const;
    static std::optional<TaskBlock> fromStorage(const QJsonObject &object);
};

// The task blocks of `preview` after a change of the preview. A task line
// keeps the block (id, due date, assignees, agent) of an earlier block with
// the same text, or else of the earlier block on the same line; other task
// lines get new blocks. `updatedAt` becomes `now` for blocks whose text or
// state changed. An indented task hangs under the nearest task above it that
// is not indented.
//
// `documentIds`, when it has one entry per line of `preview`, is the id the
// note's document gives each line's block ("" where it gives none): a task
// line with an id keeps the earlier block of that id, else the one the rules
// above give it, and takes that id. An id already taken by a line above
// counts as none.
QList<TaskBlock> reconcileTasks(const QString &preview, const QList<TaskBlock> &earlier, qint64 now,
                                const QStringList &documentIds = {});

} // namespace vxs
