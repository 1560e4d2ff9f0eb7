#pragma once

#include "service/task_patch.h"
#include "service/task_row.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace vx {

// The account's task rows. Every call throws APIError.
class TasksAPI {
public:
    virtual ~TasksAPI() = default;

    // Every task of the account, in the service's order.
    virtual QCoro::Task<QList<TaskRow>> tasks() = 0;
    // The tasks of those notes; the ids are sent in the order given.
    virtual QCoro::Task<QList<TaskRow>> tasks(QStringList noteIds) = 0;
    // Changes one task and answers the row as the service now has it.
    virtual QCoro::Task<TaskRow> patchTask(QString noteId, QString blockId, TaskPatch patch) = 0;
};

} // namespace vx
