#pragma once

#include "service/task_row.h"

#include <QJsonObject>
#include <QList>

namespace vx {

// The reply of the task-list endpoints: an object whose "tasks" holds the
// rows. One unreadable row does not spoil the others; it is skipped and
// counted.
struct TasksResponse {
    QList<TaskRow> tasks;
    // Elements of the reply's array that did not read as a row; never written.
    qint64 skipped = 0;

    // Throws json::DecodeError only when "tasks" is not an array.
    static TasksResponse fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TasksResponse &) const = default;
};

} // namespace vx
