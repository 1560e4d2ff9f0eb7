/*
 * Reads and writes the JSON body of a task change. The due date needs care in both directions,
 * because a missing key means "leave it" and a null means "clear it". The other fields have no
 * such third setting.
 */
#include "service/task_patch.h"

#include "platform/json.h"

namespace vx {

AssigneeChange AssigneeChange::fromJson(const QJsonObject &object)
{
    AssigneeChange change;
    change.add = json::optionalRecord<TaskAssignee>(object, "add");
    change.remove = json::optional<QString>(object, "remove");
    return change;
}

QJsonObject AssigneeChange::toJson() const
{
    QJsonObject object;
    json::putRecord(object, "add", add);
    json::put(object, "remove", remove);
    return object;
}

TaskPatch TaskPatch::fromJson(const QJsonObject &object)
{
    TaskPatch patch;
    patch.state = json::optional<TaskState>(object, "state");
    // A null "due" is a setting of its own, so it is told apart from absence.
    const QJsonValue due = object.value(QLatin1String("due"));
    if (due.isNull()) {
        // Fills the outer optional with an empty inner one; assigning nullopt to the field would
        // empty the outer one and turn "clear" into "leave it".
        patch.due.emplace(std::nullopt);
    } else if (!due.isUndefined()) {
        patch.due.emplace(json::requiredRecord<TaskDue>(object, "due"));
    }
    patch.assignee = json::optionalRecord<AssigneeChange>(object, "assignee");
    return patch;
}

QJsonObject TaskPatch::toJson() const
{
    QJsonObject object;
    json::put(object, "state", state);
    if (due) {
        // An explicit null goes out for the empty inner value, so reading the body back gives an
        // equal patch.
        object.insert(QLatin1String("due"), *due ? QJsonValue((*due)->toJson()) : QJsonValue(QJsonValue::Null));
    }
    json::putRecord(object, "assignee", assignee);
    return object;
}

} // namespace vx
