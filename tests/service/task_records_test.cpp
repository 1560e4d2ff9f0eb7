/*
 * Checks the JSON forms of task rows, agents, task lists and patches by changing one valid row and
 * decoding the result. A row that breaks a rule throws a DecodeError by itself, but inside a list
 * it is skipped and counted, so one bad row doesn't cost the others. Patches are tested in the
 * writing direction first, because there a missing key and a null mean different things.
 */
#include "record_fixtures.h"

#include "service/task_patch.h"
#include "service/task_row.h"
#include "service/tasks_response.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

const QJsonValue kNull = QJsonValue(QJsonValue::Null);

// Takes the object by value, so the change lands in a copy and the caller's row stays valid. An
// existing value under the key is replaced.
QJsonObject with(QJsonObject object, const char *key, const QJsonValue &value)
{
    object.insert(QLatin1String(key), value);
    return object;
}

QJsonObject without(QJsonObject object, const char *key)
{
    object.remove(QLatin1String(key));
    return object;
}

QJsonObject validRow()
{
    return fixtures::object(fixtures::kTaskRow);
}

// Builds an agent from nothing, not from the valid row, so a test can leave out even the required
// owner.
QJsonObject agent(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject object;
    for (const auto &[key, value] : fields) {
        object.insert(key, value);
    }
    return object;
}

} // namespace

TEST(TaskRowRecord, EveryFieldSurvivesARoundTrip)
{
    const TaskRow row = TaskRow::fromJson(validRow());
    EXPECT_EQ(row.id(), "abc#xyz");
    EXPECT_EQ(row.state, TaskState::doing);
    // Both levels are optional; stopping here protects the dereferences that follow.
    ASSERT_TRUE(row.agent && row.agent->preview);
    EXPECT_EQ(row.agent->preview->host(), "preview.example.org");
    ASSERT_EQ(row.assignees.size(), 2);
    EXPECT_EQ(row.assignees[1].id, std::nullopt);

    const QJsonObject written = row.toJson();
    EXPECT_EQ(TaskRow::fromJson(written), row);
    EXPECT_EQ(written.value("agent").toObject().value("preview"), "https://preview.example.org/run/1");
    EXPECT_FALSE(written.value("assignees").toArray().at(1).toObject().contains("id"));

    // Absent optional fields are left out, not written as null.
    QJsonObject minimal = validRow();
    for (const char *key : {"due", "agent", "description", "status", "parentId", "section", "heading"}) {
        minimal.remove(QLatin1String(key));
    }
    const TaskRow bare = TaskRow::fromJson(minimal);
    // QJsonObject returns its keys sorted, so the two lists can be compared whatever order they
    // were inserted in.
    EXPECT_EQ(bare.toJson().keys(), minimal.keys());
    EXPECT_EQ(TaskRow::fromJson(bare.toJson()), bare);
}

TEST(TaskRowRecord, DecodingTable)
{
    // Required fields must be present with the right type, and an optional object that is present
    // must be complete: a due without a date fails, a null due reads as absent. A heading of the
    // wrong type fails the row, but a bad phase or spec inside an agent is tolerated.
    const struct {
        QJsonObject object;
        bool fails;
        const char *what;
    } cases[] = {
        {without(validRow(), "note"), true, "no note"},
        {without(validRow(), "assignees"), true, "no assignees"},
        {with(validRow(), "assignees", QJsonArray{QJsonObject{{"id", "u1"}}}), true, "assignee without name"},
        {with(validRow(), "state", "blocked"), true, "unknown state"},
        {with(validRow(), "state", "Done"), true, "mis-cased state"},
        {with(validRow(), "position", 1.5), true, "fractional position"},
        {with(validRow(), "updatedAt", kNull), true, "null stamp"},
        {with(validRow(), "due", QJsonObject{{"time", "09:00"}}), true, "due without date"},
        {with(validRow(), "status", QJsonObject{{"label", "x"}}), true, "status without colour"},
        {with(validRow(), "note", QJsonObject{{"title", "x"}}), true, "note without colour"},
        {with(validRow(), "agent", agent({{"phase", "x"}})), true, "agent without owner"},
        {with(validRow(), "agent", "u1"), true, "agent not an object"},
        {with(validRow(), "heading", 3), true, "heading not text"},
        {with(validRow(), "due", kNull), false, "null due"},
        {with(validRow(), "assignees", QJsonArray{}), false, "nobody assigned"},
        {with(validRow(), "agent", agent({{"owner", "u1"}, {"phase", 3}, {"spec", false}})), false,
         "agent with bad phase and spec"},
    };
    for (const auto &test : cases) {
        if (test.fails) {
            EXPECT_THROW(TaskRow::fromJson(test.object), json::DecodeError) << test.what;
        } else {
            EXPECT_NO_THROW(TaskRow::fromJson(test.object)) << test.what;
        }
    }
}

TEST(TaskRowRecord, AgentPreviewIsAValidUrlOrAbsent)
{
    // An unusable preview, whether empty, malformed, null or a number, is dropped without failing
    // the agent. A relative path counts as a valid URL.
    const struct {
        QJsonValue preview;
        bool present;
    } cases[] = {
        {"https://preview.example.org/a?b=c", true},
        {"relative/path", true},
        {"", false},
        {"http://exa mple.org/", false},
        {"https://[broken/", false},
        {kNull, false},
        {42, false},
    };
    for (const auto &test : cases) {
        const TaskAgent read = TaskAgent::fromJson(agent({{"owner", "u1"}, {"preview", test.preview}}));
        EXPECT_EQ(read.preview.has_value(), test.present) << json::compact({{"preview", test.preview}}).toStdString();
        EXPECT_EQ(read.owner, "u1");
    }
    const TaskAgent lenient = TaskAgent::fromJson(agent({{"owner", "u1"}, {"phase", 3}, {"spec", QJsonArray{}}}));
    EXPECT_EQ(lenient.phase, std::nullopt);
    EXPECT_EQ(lenient.spec, std::nullopt);
    // Values that couldn't be read are not written back, so just the owner is left.
    EXPECT_EQ(lenient.toJson().keys(), QStringList{"owner"});
}

TEST(TaskRowRecord, IdentityJoinsNoteAndBlock)
{
    TaskRow first = TaskRow::fromJson(validRow());
    TaskRow second = first;
    // The id is computed from the note and block ids, so changing blockId is enough to turn
    // "abc#xyz" into "abc#other".
    second.blockId = "other";
    EXPECT_EQ(first.id(), "abc#xyz");
    EXPECT_EQ(second.id(), "abc#other");
    EXPECT_NE(first, second);
}

TEST(TasksResponseRecord, UnreadableRowsAreSkippedAndCounted)
{
    const QJsonObject first = validRow();
    const QJsonObject third = with(validRow(), "blockId", "third");
    // In the third case an unknown state, a number, a text, a null and an array make five skipped
    // entries and no rows. In the last, the empty preview is merely dropped and its row kept,
    // while the agent without an owner costs its row.
    const struct {
        QJsonArray tasks;
        QStringList ids;
        qint64 skipped;
    } cases[] = {
        {{first, without(validRow(), "note"), third}, {"abc#xyz", "abc#third"}, 1},
        {{}, {}, 0},
        {{with(validRow(), "state", "blocked"), 3, "row", kNull, QJsonArray{}}, {}, 5},
        {{with(validRow(), "assignees", QJsonArray{}), without(validRow(), "assignees")}, {"abc#xyz"}, 1},
        {{with(validRow(), "agent", agent({{"owner", "u1"}, {"preview", ""}})),
          with(validRow(), "agent", agent({{"preview", "https://x"}}))},
         {"abc#xyz"},
         1},
    };
    for (const auto &test : cases) {
        const TasksResponse response = TasksResponse::fromJson(QJsonObject{{"tasks", test.tasks}});
        QStringList ids;
        for (const TaskRow &row : response.tasks) {
            ids << row.id();
        }
        EXPECT_EQ(ids, test.ids);
        EXPECT_EQ(response.skipped, test.skipped);
        // The skipped count describes one reading and isn't part of the JSON.
        EXPECT_EQ(response.toJson().keys(), QStringList{"tasks"});
    }

    // Skipping applies to the entries of the list. When "tasks" itself is missing or isn't an
    // array, the whole response fails.
    for (const QJsonObject &broken : {QJsonObject{}, QJsonObject{{"tasks", kNull}}, QJsonObject{{"tasks", "x"}},
                                      QJsonObject{{"tasks", QJsonObject{}}}, QJsonObject{{"rows", QJsonArray{}}}}) {
        EXPECT_THROW(TasksResponse::fromJson(broken), json::DecodeError) << json::compact(broken).toStdString();
    }
}

TEST(TaskPatchRecord, WritesOnlyWhatIsSet)
{
    TaskPatch nothing;
    TaskPatch stateOnly;
    stateOnly.state = TaskState::done;
    TaskPatch clearDue;
    // due is an optional inside an optional. emplace(nullopt) fills the outer one with an empty
    // inner one, meaning "clear the date"; assigning nullopt would empty the outer one and mean
    // "leave it alone".
    clearDue.due.emplace(std::nullopt);
    TaskPatch setDue;
    setDue.due.emplace(TaskDue{"2025-03-09", std::nullopt});
    TaskPatch assign;
    assign.assignee = AssigneeChange{TaskAssignee{QStringLiteral("u2"), "Rui"}, std::nullopt};
    TaskPatch unassign;
    unassign.assignee = AssigneeChange{std::nullopt, QStringLiteral("u2")};

    // A key that is left out keeps the task's value, "due":null removes the date and an object
    // sets it. An assignee change is written as "add" with the person or "remove" with the id
    // alone.
    const struct {
        TaskPatch patch;
        const char *wire;
    } cases[] = {
        {nothing, R"({})"},
        {stateOnly, R"({"state":"done"})"},
        {clearDue, R"({"due":null})"},
        {setDue, R"({"due":{"date":"2025-03-09"}})"},
        {assign, R"({"assignee":{"add":{"id":"u2","name":"Rui"}}})"},
        {unassign, R"({"assignee":{"remove":"u2"}})"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(json::compact(test.patch.toJson()), QByteArray(test.wire));
        // The three settings of the due date read back apart.
        EXPECT_EQ(TaskPatch::fromJson(test.patch.toJson()), test.patch) << test.wire;
    }
    EXPECT_NE(nothing, clearDue);
}
