/*
 * Lists the tasks of the notes a user sees and changes one task's due date, assignees or state.
 * Both handlers find notes through the service state by the calling user, so a note hidden from
 * that user yields no rows and cannot be patched. A patch checks the whole body before it touches
 * the task, then edits the stored block in place. A new state goes through the note's text
 * instead, which is why that step comes last.
 */
#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace vxs {

namespace {

// What follows the prefix is the owner's user id: "agent:u1" is the agent of user "u1".
const QString kAgentPrefix = QStringLiteral("agent:");

// Empty for an assignee known by name alone, so such an entry never equals a given id.
std::optional<QString> assigneeId(const QJsonObject &assignee)
{
    const QJsonValue id = assignee.value(QStringLiteral("id"));
    return id.isString() ? std::optional<QString>(id.toString()) : std::nullopt;
}

// An agent works for its owner alone: whoever else names it is refused.
bool namesAnotherUsersAgent(const std::optional<QString> &id, const QString &user)
{
    // For user "u1", "agent:u2" leaves "u2" after the prefix and is refused; "agent:u1" and a
    // plain "u2" pass, as does no id at all.
    return id && id->startsWith(kAgentPrefix) && id->mid(kAgentPrefix.size()) != user;
}

// An assignee as a task row holds it: {"id"?, "name"}.
std::optional<QJsonObject> readAssignee(const QJsonObject &object, QString *error)
{
    BodyReader reader(object);
    const auto id = reader.text("id", false);
    const auto name = reader.text("name", true);
    if (!reader.ok()) {
        *error = QStringLiteral("assignee: ") + reader.error();
        return std::nullopt;
    }
    // Only the name and the id are carried over; other keys of the body are dropped. The name was
    // read as required, so it holds a value here.
    QJsonObject assignee{{QStringLiteral("name"), *name}};
    if (id) {
        assignee.insert(QStringLiteral("id"), *id);
    }
    return assignee;
}

class TasksRoutes {
public:
    explicit TasksRoutes(ServiceState &state) : m_state(state) {}

    // Every task of the notes the user sees, or of those named in "notes".
    Reply list(const RouteContext &context)
    {
        const QUrlQuery &query = context.request.query;
        // Kept apart from the list itself: "notes=" with nothing after it selects no note, while a
        // query without "notes" selects all visible ones.
        const bool filtered = query.hasQueryItem(QStringLiteral("notes"));
        const QStringList wanted = query.queryItemValue(QStringLiteral("notes"), QUrl::FullyDecoded)
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
        QJsonArray rows;
        for (const StoredNote *note : m_state.notesVisibleTo(context.user().id)) {
            if (filtered && !wanted.contains(note->id)) {
                continue;
            }
            for (const auto &row : m_state.taskRows(*note)) {
                rows.append(row);
            }
        }
        return Reply::json(QJsonObject{{QStringLiteral("tasks"), rows}});
    }

    // Refusals all return before the first write to the task, so a body with one bad field changes
    // nothing.
    Reply patch(const RouteContext &context)
    {
        StoredNote *note = m_state.visibleNote(context.param(0), context.user().id);
        const QString &blockId = context.param(1);
        // Without a note the iterator is a mere placeholder; the test below checks the note first
        // and never compares it.
        const auto block = note ? std::find_if(note->tasks.begin(), note->tasks.end(),
                                      [&blockId](const TaskBlock &task) { return task.blockId == blockId; })
                                : QList<TaskBlock>::iterator();
        if (!note || block == note->tasks.end()) {
            return notFound(QStringLiteral("task not found"));
        }

        BodyReader reader(context.request.body);
        const auto stateText = reader.text("state", false);
        const auto due = reader.record("due", false);
        const auto assignee = reader.record("assignee", false);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Text that names no state gives an empty result, which the next check tells apart from a
        // body without "state".
        const auto state = stateText ? taskStateFromRaw(*stateText) : std::nullopt;
        if (stateText && !state) {
            return invalidBody(QStringLiteral("\"state\" must be todo, doing or done"));
        }
        std::optional<QJsonObject> newDue;
        if (due) {
            BodyReader dueReader(*due);
            const auto date = dueReader.text("date", true);
            const auto time = dueReader.text("time", false);
            if (!dueReader.ok()) {
                return invalidBody(QStringLiteral("due: ") + dueReader.error());
            }
            newDue = QJsonObject{{QStringLiteral("date"), *date}};
            if (time) {
                newDue->insert(QStringLiteral("time"), *time);
            }
        }
        std::optional<QJsonObject> added;
        std::optional<QString> removed;
        if (assignee) {
            BodyReader change(*assignee);
            const auto add = change.record("add", false);
            removed = change.text("remove", false);
            if (!change.ok()) {
                return invalidBody(QStringLiteral("assignee: ") + change.error());
            }
            QString error;
            if (add && !(added = readAssignee(*add, &error))) {
                return invalidBody(error);
            }
            const QString &user = context.user().id;
            // Both directions are checked: a user can neither hand work to another user's agent
            // nor take work from it.
            if (namesAnotherUsersAgent(added ? assigneeId(*added) : std::nullopt, user)
                || namesAnotherUsersAgent(removed, user)) {
                return forbidden(QStringLiteral("only an agent's owner hands it work or takes work from it"));
            }
        }

        const qint64 now = nowMillis();
        TaskBlock &task = *block;
        // Tests for the key, not the record: a "due" that passes the reader without yielding a
        // record leaves newDue empty and clears the date.
        if (reader.has("due")) {
            task.due = newDue;
            task.updatedAt = now;
        }
        // Removal runs before addition, so one patch can replace an assignee, and an id both
        // removed and added ends up at the end of the list.
        if (removed) {
            task.assignees = withoutAssignee(task.assignees, *removed);
            // The agent working on the task leaves only when the removed id names its owner;
            // removing "agent:u1" does not touch an agent owned by "u2".
            if (removed->startsWith(kAgentPrefix) && task.agent
                && task.agent->value(QStringLiteral("owner")).toString() == removed->mid(kAgentPrefix.size())) {
                task.agent.reset();
            }
            task.updatedAt = now;
        }
        if (added) {
            const auto id = assigneeId(*added);
            const bool present = std::any_of(task.assignees.begin(), task.assignees.end(),
                [&id](const QJsonValue &existing) { return assigneeId(existing.toObject()) == id; });
            if (!present) {
                task.assignees.append(*added);
            }
            // Handing a task to someone's agent puts that agent on it.
            if (id && id->startsWith(kAgentPrefix) && !task.agent) {
                task.agent = QJsonObject{{QStringLiteral("owner"), id->mid(kAgentPrefix.size())}};
            }
            task.updatedAt = now;
        }
        if (state && *state != task.state) {
            // Copied because setContent works on the note that owns this block; the reference is
            // not used after that call.
            const QString text = task.text;
            // The state is written into the task's line of the preview, so text and task list stay
            // in step.
            note->setContent(withTaskState(note->preview, task.line, *state), now);
            if (*state == TaskState::done) {
                m_state.logNoteActivity(QStringLiteral("task_done"), context.user().id, *note, now,
                                        QJsonObject{{QStringLiteral("task"), text}});
            }
        }
        // Looked up again by id, since the earlier iterator may no longer hold after the content
        // was set.
        const auto index = std::find_if(note->tasks.cbegin(), note->tasks.cend(),
            [&blockId](const TaskBlock &task) { return task.blockId == blockId; });
        return Reply::json(m_state.taskRow(*note, index - note->tasks.cbegin()));
    }

private:
    static QJsonArray withoutAssignee(const QJsonArray &assignees, const QString &id)
    {
        QJsonArray kept;
        for (const auto &assignee : assignees) {
            if (assigneeId(assignee.toObject()) != id) {
                kept.append(assignee);
            }
        }
        return kept;
    }

    ServiceState &m_state;
};

} // namespace

void addTasksRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<TasksRoutes>(state);
    router.add("GET", QStringLiteral("tasks"), routes, &TasksRoutes::list);
    router.add("PATCH", QStringLiteral("notes/{id}/tasks/{blockId}"), routes, &TasksRoutes::patch);
}

} // namespace vxs
