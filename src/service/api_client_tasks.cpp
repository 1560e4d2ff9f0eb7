// The account's task rows.
#include "service/api_client.h"

#include "platform/logging.h"
#include "service/tasks_response.h"

namespace vx {

namespace {

// Reads task rows, for the whole account or for given notes, and updates single rows. Both reads
// pass through rowsOf, which logs a critical line when the answer counts skipped rows, yet still
// returns the others.
QList<TaskRow> rowsOf(const TasksResponse &response)
{
    if (response.skipped > 0) {
        qCCritical(lcTasks).noquote() << QStringLiteral("tarefas: %1 linhas ignoradas").arg(response.skipped);
    }
    return response.tasks;
}

} // namespace

QCoro::Task<QList<TaskRow>> APIClient::tasks()
{
    co_return rowsOf(co_await send<TasksResponse>("GET", "tasks"));
}

QCoro::Task<QList<TaskRow>> APIClient::tasks(QStringList noteIds)
{
    // The ids share one parameter, so a and b travel as "a,b"; an empty list still adds it, with
    // an empty value.
    QueryItems query{{QStringLiteral("notes"), noteIds.join(QLatin1Char(','))}};
    co_return rowsOf(co_await send<TasksResponse>("GET", "tasks", std::move(query)));
}

QCoro::Task<TaskRow> APIClient::patchTask(QString noteId, QString blockId, TaskPatch patch)
{
    co_return co_await send<TaskRow>("PATCH", APIPath("notes").id(noteId).fixed("tasks").id(blockId), patch.toJson());
}

} // namespace vx
