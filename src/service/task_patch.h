#pragma once

#include "service/task_row.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vx {

// A change of a task's assignees.
struct AssigneeChange {
    std::optional<TaskAssignee> add;
    // The id of the assignee to take off.
    std::optional<QString> remove;

    static AssigneeChange fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AssigneeChange &) const = default;
};

// The body of a task change. Only what is set is written.
struct TaskPatch {
    std::optional<TaskState> state;
    // Three settings: not set (outer absent, the key is left out), set to
    // none (inner absent, written as null: clears the due date), or a date.
    std::optional<std::optional<TaskDue>> due;
    std::optional<AssigneeChange> assignee;

    static TaskPatch fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskPatch &) const = default;
};

} // namespace vx
