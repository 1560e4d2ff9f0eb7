#pragma once

#include "platform/json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vx {

enum class TaskState { todo, doing, done };

QString rawValue(TaskState state);
std::optional<TaskState> taskStateFromRaw(const QString &raw);

// The due date of a task.
struct TaskDue {
    // Year, month and day joined by "-".
    QString date;
    // Hour and minute joined by ":".
    std::optional<QString> time;

    static TaskDue fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskDue &) const = default;
};

// A person or agent assigned to a task. An id beginning with "agent:" names
// the agent of the user whose id follows.
struct TaskAssignee {
    std::optional<QString> id;
    QString name;

    static TaskAssignee fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskAssignee &) const = default;
};

// The agent working on a task. Only `owner` is strict; the other fields read
// a value of the wrong kind as absent.
struct TaskAgent {
    QString owner;
    std::optional<QString> phase;
    // Absent for an empty text or one that is not a valid URL.
    std::optional<QUrl> preview;
    std::optional<QString> spec;

    static TaskAgent fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskAgent &) const = default;
};

// The note that holds a task, enough of it to list the task.
struct TaskNote {
    QString title;
    QString color;
    std::optional<QString> folderId;

    static TaskNote fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskNote &) const = default;
};

// A status label shown with a task.
struct TaskStatusChip {
    QString label;
    QString color;

    static TaskStatusChip fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskStatusChip &) const = default;
};

// One task block of a note, as the service lists it.
struct TaskRow {
    QString noteId;
    QString blockId;
    QString text;
    TaskState state = TaskState::todo;
    std::optional<TaskDue> due;
    QList<TaskAssignee> assignees;
    std::optional<TaskAgent> agent;
    TaskNote note;
    qint64 position = 0;
    // The service's stamp of the last change, milliseconds since 1970.
    qint64 updatedAt = 0;
    std::optional<QString> description;
    std::optional<TaskStatusChip> status;
    // The block the task hangs under.
    std::optional<QString> parentId;
    std::optional<QString> section;
    std::optional<QString> heading;

    static TaskRow fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const TaskRow &) const = default;

    // The row's identity: note id, "#", block id.
    QString id() const;
};

} // namespace vx

namespace vx::json {

template <>
struct Codec<TaskState> {
    static std::optional<TaskState> read(const QJsonValue &value)
    {
        return value.isString() ? taskStateFromRaw(value.toString()) : std::nullopt;
    }
    static QJsonValue write(TaskState value) { return rawValue(value); }
};

} // namespace vx::json
