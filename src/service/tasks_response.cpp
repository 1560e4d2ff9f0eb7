/*
 * Converts the task-list reply from and to JSON, dropping elements that do not read as rows
 * instead of failing the whole list.
 */
#include "service/tasks_response.h"

#include "platform/json.h"

namespace vx {

TasksResponse TasksResponse::fromJson(const QJsonObject &object)
{
    const QJsonArray elements = json::required<QJsonArray>(object, "tasks");
    TasksResponse response;
    for (const QJsonValue &element : elements) {
        if (!element.isObject()) {
            continue;
        }
        try {
            response.tasks.append(TaskRow::fromJson(element.toObject()));
        } catch (const json::DecodeError &) {
            // Counted below; the rest of the reply stays usable.
        }
    }
    // Covers non-objects and rows that threw alike: five elements of which three were read give 2.
    response.skipped = elements.size() - response.tasks.size();
    return response;
}

QJsonObject TasksResponse::toJson() const
{
    QJsonObject object;
    json::putList(object, "tasks", tasks);
    return object;
}

} // namespace vx
