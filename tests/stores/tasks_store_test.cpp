/*
 * Checks the task store against a fake service and a cache file in a temporary folder. Rows reach
 * the store by a full load, by live events that ask for single notes, by a changed row the service
 * sends back, or from the file when a store is built. A test starts a request, looks at the state
 * while it waits and only then answers it, so that order matters. Building a second store on the
 * same path plays the part of a restart. Later tests add accounts, delegation, refused changes and
 * resets.
 */
#include "stores/tasks_store.h"

#include "stores/fake_tasks_api.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeTasksAPI;
using test::taskRow;
using Kind = FakeTasksAPI::Call::Kind;

NoteEvent tasksEvent(QStringList noteIds)
{
    return NoteEvent{NoteEvent::Tasks{std::move(noteIds)}};
}

QStringList ids(const QList<TaskRow> &rows)
{
    QStringList result;
    for (const TaskRow &row : rows) {
        result.append(row.id());
    }
    return result;
}

// The cache path lies in a folder the store has to create, and the stores of one test share it, so
// what one store writes the next one reads on construction.
class TasksStoreTest : public ::testing::Test {
protected:
    QString cachePath() const { return m_dir.filePath(QStringLiteral("Vellumix/tasks.json")); }
    bool cacheExists() const { return QFile::exists(cachePath()); }

    // The constructor has read the cache before the counter is connected, so rows that come from
    // the file are not counted.
    std::unique_ptr<TasksStore> makeStore()
    {
        auto store = std::make_unique<TasksStore>(m_api, cachePath());
        QObject::connect(store.get(), &TasksStore::rowsChanged, [this] { ++m_rowsChanges; });
        return store;
    }

    // A store that has loaded `rows` from the service.
    std::unique_ptr<TasksStore> loadedStore(const QList<TaskRow> &rows)
    {
        auto store = makeStore();
        // The handle is kept to see that the load finishes with the answer. One call is now on
        // record in m_api, which is why later tests expect a total of one when nothing more was
        // asked.
        auto load = test::start(store->load());
        m_api->answer(rows);
        EXPECT_TRUE(load->done());
        EXPECT_TRUE(store->loaded());
        m_rowsChanges = 0;
        return store;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<FakeTasksAPI> m_api = std::make_shared<FakeTasksAPI>();
    int m_rowsChanges = 0;
};

// Three digits with leading zeros keep text order equal to number order, so the list can be
// compared directly with the sorted ids of a request: n000 to n099 for a count of 100.
QStringList noteIds(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i) {
        result.append(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return result;
}

// Events and the two requests they should lead to. With loaded false, the test makes no load
// before the first event. The ids of the second request stay empty when it asks for all notes.
struct FoldCase {
    const char *name;
    bool loaded;
    // The first event starts a refresh; the others arrive while it runs.
    std::vector<QStringList> events;
    Kind first;
    Kind second;
    QStringList secondIds;
};

TEST_F(TasksStoreTest, EventsArrivingDuringARefreshFoldIntoOneFurtherRequest)
{
    // The note being refreshed is not counted among those waiting: C goes out at once, then 100
    // more ids still fit into a request by note, while a further x makes 101 and turns it into a
    // full load. An empty event means everything and absorbs ids that come before or after it.
    const FoldCase cases[] = {
        {"notes gather, once each, sorted", true, {{"C"}, {"A"}, {"B"}, {"A"}}, Kind::notes, Kind::notes, {"A", "B"}},
        {"ids of one event are sorted", true, {{"C"}, {"z", "b", "m"}}, Kind::notes, Kind::notes, {"b", "m", "z"}},
        {"an empty list asks for everything", true, {{"C"}, {"A"}, {}}, Kind::notes, Kind::all, {}},
        {"everything stays everything", true, {{"C"}, {}, {"A"}}, Kind::notes, Kind::all, {}},
        {"one hundred notes are refreshed", true, {{"C"}, noteIds(100)}, Kind::notes, Kind::notes, noteIds(100)},
        {"one hundred and one notes load all", true, {{"C"}, noteIds(100), {"x"}}, Kind::notes, Kind::all, {}},
        {"not loaded yet loads all first", false, {{"C"}, {"A"}}, Kind::all, Kind::notes, {"A"}},
    };
    for (const FoldCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_api = std::make_shared<FakeTasksAPI>();
        auto store = c.loaded ? loadedStore({}) : makeStore();
        const std::size_t before = m_api->calls().size();

        for (const QStringList &event : c.events) {
            store->apply(tasksEvent(event));
        }
        ASSERT_EQ(m_api->calls().size(), before + 1);
        EXPECT_EQ(m_api->calls().back().kind, c.first);
        EXPECT_TRUE(store->reloading());

        // The answer sends the gathered request straight away, without a further event. The second
        // answer finds nothing waiting and ends the refresh.
        m_api->answer(FakeTasksAPI::Rows{});
        ASSERT_EQ(m_api->calls().size(), before + 2);
        EXPECT_EQ(m_api->calls().back().kind, c.second);
        EXPECT_EQ(m_api->calls().back().noteIds, c.secondIds);

        m_api->answer(FakeTasksAPI::Rows{});
        EXPECT_EQ(m_api->calls().size(), before + 2);
        EXPECT_FALSE(store->reloading());
    }
}

TEST_F(TasksStoreTest, AFailedNoteRefreshMakesTheNextRefreshAFullLoadUntilOneSucceeds)
{
    auto store = loadedStore({taskRow("A", "1")});

    store->apply(tasksEvent({"A"}));
    m_api->answer(APIError::server(500, {}, {}));
    EXPECT_EQ(store->rows().size(), 1);

    // The failed reply may have left the note out of date, so the same event now asks for
    // everything. One full load that succeeds brings back requests by note.
    store->apply(tasksEvent({"A"}));
    EXPECT_EQ(m_api->calls().back().kind, Kind::all);
    m_api->answer(FakeTasksAPI::Rows{taskRow("A", "1")});

    store->apply(tasksEvent({"B"}));
    EXPECT_EQ(m_api->calls().back().kind, Kind::notes);
    EXPECT_EQ(m_api->calls().back().noteIds, QStringList{"B"});
}

struct MergeCase {
    const char *name;
    QSet<QString> notes;
    QList<TaskRow> fresh;
    QStringList expected;
};

// A refreshed note is gathered at the place of its first old row, in the order of the reply. In
// the first case A#3 and A#1 both go before B#1, and the old A#2 between B#1 and C#1 disappears. A
// note with no fresh rows vanishes, and one with no old rows goes to the end.
TEST(TasksStoreMerge, ReplacesRefreshedNotesInPlaceAndLeavesOthersAlone)
{
    const QList<TaskRow> current{taskRow("A", "1"), taskRow("B", "1"), taskRow("A", "2"), taskRow("C", "1")};
    const MergeCase cases[] = {
        {"fresh rows take the place of the note's first row",
         {"A"},
         {taskRow("A", "3"), taskRow("A", "1", "changed")},
         {"A#3", "A#1", "B#1", "C#1"}},
        {"a note without tasks loses its rows", {"A"}, {}, {"B#1", "C#1"}},
        {"a note that had no rows comes last", {"D"}, {taskRow("D", "1")}, {"A#1", "B#1", "A#2", "C#1", "D#1"}},
        {"several notes at once",
         {"A", "D", "C"},
         {taskRow("D", "1"), taskRow("A", "3"), taskRow("D", "2")},
         {"A#3", "B#1", "D#1", "D#2"}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TaskRow> merged = TasksStore::merge(current, c.fresh, c.notes);
        EXPECT_EQ(ids(merged), c.expected);
    }
    // Ids alone would not reveal a row that kept its old content, so this looks at the text.
    const QList<TaskRow> changed = TasksStore::merge(current, {taskRow("A", "1", "changed")}, {"A"});
    EXPECT_EQ(changed.first().text, "changed");
}

TEST_F(TasksStoreTest, ARefreshKeepsOnlyRowsOfTheNotesAskedFor)
{
    auto store = loadedStore({taskRow("A", "1"), taskRow("B", "1")});
    store->apply(tasksEvent({"A"}));
    // The reply also holds a row of note Z, which was not asked for and must be dropped. A#2 takes
    // the place of A#1, and the whole refresh gives one signal.
    m_api->answer(FakeTasksAPI::Rows{taskRow("Z", "1"), taskRow("A", "2")});
    EXPECT_EQ(ids(store->rows()), (QStringList{"A#2", "B#1"}));
    EXPECT_EQ(m_rowsChanges, 1);
}

TEST_F(TasksStoreTest, AnUnchangedReplyNeitherNotifiesNorWritesTheCache)
{
    const QList<TaskRow> rows{taskRow("A", "1"), taskRow("B", "1")};
    auto store = loadedStore(rows);
    ASSERT_TRUE(cacheExists());
    // With the file gone, its absence at the end proves that neither the full load nor the refresh
    // of A wrote it again.
    QFile::remove(cachePath());

    test::start(store->load());
    m_api->answer(rows);
    store->apply(tasksEvent({"A"}));
    m_api->answer(FakeTasksAPI::Rows{rows.first()});

    EXPECT_EQ(m_rowsChanges, 0);
    EXPECT_FALSE(cacheExists());
}

TEST_F(TasksStoreTest, AFailedFullLoadKeepsTheRowsAndReportsUntilTheNextSuccess)
{
    auto store = loadedStore({taskRow("A", "1")});
    test::start(store->load());
    // The failure is reported beside the old rows, not in place of them. The later empty reply is
    // a real answer, so it clears both the failure and the rows.
    m_api->answer(APIError::offline());
    EXPECT_EQ(store->loadFailure(), TaskFailure::offline());
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->rows().size(), 1);

    test::start(store->load());
    m_api->answer(FakeTasksAPI::Rows{});
    EXPECT_EQ(store->loadFailure(), std::nullopt);
    EXPECT_TRUE(store->rows().isEmpty());
}

TEST(TaskFailure, FollowsTheServiceError)
{
    // A 404 has its own failure and ignores the server's text. The 409 carries that text made into
    // a sentence: "tarefa bloqueada" gains a capital and a full stop.
    const struct {
        APIError error;
        TaskFailure failure;
        QString message;
    } cases[] = {
        {APIError::offline(), TaskFailure::offline(), "Sem conexão com o servidor."},
        {APIError::server(404, "gone", "sumiu"), TaskFailure::notFound(),
         "Essa tarefa mudou ou foi apagada em outro lugar. A lista foi atualizada."},
        {APIError::server(409, {}, "tarefa bloqueada"), TaskFailure::other("Tarefa bloqueada."), "Tarefa bloqueada."},
        {APIError::unauthorized(), TaskFailure::other("Sua sessão expirou. Entre de novo."),
         "Sua sessão expirou. Entre de novo."},
        {APIError::invalidResponse(), TaskFailure::other("Resposta inesperada do servidor."),
         "Resposta inesperada do servidor."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error.describe().toStdString());
        EXPECT_EQ(TaskFailure::from(c.error), c.failure);
        EXPECT_EQ(TaskFailure::from(c.error).message(), c.message);
    }
}

class TasksCacheFileTest : public TasksStoreTest {
protected:
    // The folder is made first because no store may have written yet. The file is flushed and
    // closed as it goes out of scope, so a store built after the call reads all the bytes. A
    // failed assertion leaves only this function, not the test.
    void writeCache(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(cachePath()).absolutePath());
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(TasksCacheFileTest, OneUnreadableRowVoidsTheWholeFile)
{
    // An empty array counts as loaded, which tells having no tasks apart from not knowing them. In
    // the third case the first row is readable, yet it is discarded along with the bad one. The
    // state is replaced in a copy because QByteArray::replace changes the array it is called on.
    const QByteArray good = QJsonDocument(taskRow("A", "1").toJson()).toJson(QJsonDocument::Compact);
    const struct {
        const char *name;
        QByteArray bytes;
        bool loaded;
        QStringList rows;
    } cases[] = {
        {"rows", "[" + good + "]", true, {"A#1"}},
        {"an empty array", "[]", true, {}},
        {"a row without its note", "[" + good + R"(,{"noteId":"B","blockId":"1","text":"t","state":"todo",)"
                                                R"("assignees":[],"position":0,"updatedAt":0}])",
         false, {}},
        {"a row in a state of its own", "[" + QByteArray(good).replace("\"todo\"", "\"blocked\"") + "]", false, {}},
        {"not an array", "{}", false, {}},
        {"not JSON", "[{", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeCache(c.bytes);
        auto store = makeStore();
        EXPECT_EQ(store->loaded(), c.loaded);
        EXPECT_EQ(ids(store->rows()), c.rows);
    }
}

TEST_F(TasksCacheFileTest, RowsSurviveARestartAndResetForgetsThem)
{
    // Fills optional fields and leaves others out, such as the id of the second assignee, so the
    // comparison covers how absent values pass through the file.
    TaskRow full = taskRow("A", "1");
    full.due = TaskDue{"2025-03-09", "9:30"};
    full.agent = TaskAgent{"u1", "planning", QUrl("https://preview.example.org/1"), std::nullopt};
    full.assignees = {{"agent:u1", "Agente"}, {std::nullopt, "Convidado"}};
    auto store = loadedStore({full, taskRow("B", "1")});

    auto restarted = makeStore();
    EXPECT_TRUE(restarted->loaded());
    EXPECT_EQ(restarted->rows(), store->rows());

    restarted->reset();
    EXPECT_FALSE(cacheExists());
    EXPECT_FALSE(makeStore()->loaded());
}

TEST_F(TasksCacheFileTest, RowsOutliveAnExpiryOfTheirAccountAndAreSetAsideForAnother)
{
    auto store = makeStore();
    store->useAccount("ana");
    auto load = test::start(store->load());
    m_api->answer(QList<TaskRow>{taskRow("A", "1")});
    ASSERT_TRUE(store->loaded());

    // Expiry empties the memory and forgets the account, but the file stays with its owner's name
    // in it, which the next store reads back.
    store->reset(SignOutReason::expired);
    EXPECT_TRUE(store->rows().isEmpty());
    EXPECT_FALSE(store->loaded());
    EXPECT_EQ(store->account(), std::nullopt);
    auto restarted = makeStore();
    EXPECT_EQ(restarted->account(), "ana");
    EXPECT_EQ(ids(restarted->rows()), QStringList{"A#1"});

    // Another user: nothing of the first one shows, in this run or the next.
    store->useAccount("bia");
    EXPECT_TRUE(store->rows().isEmpty());
    EXPECT_FALSE(store->loaded());
    restarted->useAccount("bia");
    EXPECT_TRUE(restarted->rows().isEmpty());
    EXPECT_FALSE(restarted->loaded());

    // The same user again finds its rows at once.
    store->reset(SignOutReason::expired);
    store->useAccount("ana");
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(ids(store->rows()), QStringList{"A#1"});

    // The second user's first load replaces the file with its own rows.
    restarted->reset(SignOutReason::expired);
    restarted->useAccount("bia");
    auto second = test::start(restarted->load());
    m_api->answer(QList<TaskRow>{taskRow("B", "1")});
    EXPECT_EQ(makeStore()->account(), "bia");
}

TEST_F(TasksCacheFileTest, OnlyAnExpiryOfANamedAccountKeepsTheFile)
{
    // A bare array of rows that names no owner. It is written anew for each case because the reset
    // before may have deleted it.
    const QByteArray legacy = "[" + QJsonDocument(taskRow("A", "1").toJson()).toJson(QJsonDocument::Compact) + "]";
    const struct {
        const char *name;
        std::optional<QString> account;
        SignOutReason reason;
        bool kept;
    } cases[] = {
        {"expired, named", QStringLiteral("ana"), SignOutReason::expired, true},
        {"expired, never named", std::nullopt, SignOutReason::expired, false},
        {"signed out, named", QStringLiteral("ana"), SignOutReason::user, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeCache(legacy);
        auto store = makeStore();
        EXPECT_EQ(store->account(), std::nullopt);
        if (c.account) {
            // Rows of no known account become the named account's.
            store->useAccount(*c.account);
            EXPECT_EQ(ids(store->rows()), QStringList{"A#1"});
        }
        // Only a named account can later be matched with its rows, so the file of an unnamed one
        // goes even on expiry. The kept file must now carry the name that the bare array lacked.
        store->reset(c.reason);
        EXPECT_EQ(cacheExists(), c.kept);
        if (c.kept) {
            EXPECT_EQ(makeStore()->account(), c.account);
        }
    }
}

TEST_F(TasksStoreTest, DelegatingToAnAgentShowsItAtOnceAndTakesTheServiceRow)
{
    TaskRow row = taskRow("A", "1");
    auto store = loadedStore({row});
    store->useAccount("u7");
    QFile::remove(cachePath());

    auto delegated = test::start(store->delegate(row, {"agent:u7", "Agente"}));
    ASSERT_EQ(m_api->waiting(), 1);
    const auto &call = m_api->calls().back();
    EXPECT_EQ(call.kind, Kind::patch);
    EXPECT_EQ(call.noteId, "A");
    EXPECT_EQ(call.blockId, "1");
    EXPECT_EQ(call.patch.toJson(), (QJsonObject{{"assignee", QJsonObject{{"add", QJsonObject{{"id", "agent:u7"}, {"name", "Agente"}}}}}}));
    const TaskRow &shown = store->rows().first();
    EXPECT_EQ(shown.assignees, (QList<TaskAssignee>{{"agent:u7", "Agente"}}));
    ASSERT_TRUE(shown.agent);
    EXPECT_EQ(shown.agent->owner, "u7");
    // The row shown early is not saved. The file is written once the service has answered, so a
    // restart before that would not show an unconfirmed change.
    EXPECT_FALSE(cacheExists());

    // Phase and time get values the local change did not produce, which proves that the row of the
    // service is taken whole.
    TaskRow answered = store->rows().first();
    answered.agent->phase = "planning";
    answered.updatedAt = 42;
    m_api->answer(answered);
    EXPECT_TRUE(delegated->done());
    EXPECT_EQ(store->rows(), QList<TaskRow>{answered});
    EXPECT_TRUE(cacheExists());
}

TEST_F(TasksStoreTest, DelegatingKeepsAnAgentTheTaskHasAndSkipsAnAssigneeItHolds)
{
    TaskRow working = taskRow("A", "1");
    working.agent = TaskAgent{"u1", "building", std::nullopt, std::nullopt};
    TaskRow withGuest = taskRow("B", "1");
    withGuest.assignees = {{std::nullopt, "Convidado"}, {"u2", "Rui"}};
    auto store = loadedStore({working, withGuest});
    store->useAccount("u7");

    // The task already has an agent owned by u1, so adding this assignee must not change the
    // owner.
    test::start(store->delegate(working, {"agent:u7", "Agente"}));
    EXPECT_EQ(store->rows().first().agent->owner, "u1");

    // Counted after the first request, which is still unanswered. The id decides whether an
    // assignee is held: u2 is skipped under a new name, and a guest without an id is skipped on a
    // task that already has one.
    const std::size_t calls = m_api->calls().size();
    test::start(store->delegate(withGuest, {"u2", "Rui de novo"}));
    test::start(store->delegate(withGuest, {std::nullopt, "Outro convidado"}));
    EXPECT_EQ(m_api->calls().size(), calls);
    EXPECT_EQ(store->rows().last(), withGuest);
}

// Only the signed-in account's own agent is handed a task: another person's
// agent (a collaborator's, or any other) gets nothing from this application.
TEST_F(TasksStoreTest, AnotherPersonsAgentIsNeverHandedATask)
{
    struct Case {
        const char *name;
        std::optional<QString> account;
        QString agent;
    };
    // The whole account id must match, so agent:ana2 fails for ana. With no account named there is
    // nothing to compare with, and the agent is refused as well.
    const std::vector<Case> cases{
        {"a collaborator's agent", QString("ana"), "agent:bruno"},
        {"an agent with the account's id as a prefix", QString("ana"), "agent:ana2"},
        {"no account named yet", std::nullopt, "agent:ana"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TaskRow row = taskRow("A", "1");
        auto store = loadedStore({row});
        if (c.account) {
            store->useAccount(*c.account);
        }
        const std::size_t calls = m_api->calls().size();
        auto delegated = test::start(store->delegate(row, {c.agent, "Tolvar"}));
        EXPECT_TRUE(delegated->done());
        EXPECT_EQ(m_api->calls().size(), calls);
        EXPECT_EQ(store->rows(), QList<TaskRow>{row});
    }
}

TEST_F(TasksStoreTest, ARefusedChangePutsTheRowBackReportsAndReloads)
{
    const struct {
        const char *name;
        APIError error;
        TaskFailure failure;
    } cases[] = {
        {"gone", APIError::server(404, {}, {}), TaskFailure::notFound()},
        {"offline", APIError::offline(), TaskFailure::offline()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_api = std::make_shared<FakeTasksAPI>();
        const TaskRow row = taskRow("A", "1");
        auto store = loadedStore({row, taskRow("B", "1")});
        int failures = 0;
        // Runs after the old row is back and the failure is set, so a handler can read both from
        // the store.
        store->onFailure = [&] {
            ++failures;
            EXPECT_EQ(store->rows().first(), row);
            EXPECT_EQ(store->lastFailure(), c.failure);
        };

        auto delegated = test::start(store->delegate(row, {"u2", "Rui"}));
        EXPECT_NE(store->rows().first(), row);
        m_api->answer(c.error);

        EXPECT_EQ(failures, 1);
        EXPECT_EQ(store->rows().first(), row);
        ASSERT_EQ(m_api->calls().back().kind, Kind::all);
        // The call is not finished until the reload that follows the refusal is answered, so a
        // caller waiting on it then sees the rows of the service.
        EXPECT_FALSE(delegated->done());
        m_api->answer(FakeTasksAPI::Rows{row});
        EXPECT_TRUE(delegated->done());
        EXPECT_EQ(store->rows(), QList<TaskRow>{row});

        store->setLastFailure(std::nullopt);
        EXPECT_EQ(store->lastFailure(), std::nullopt);
    }
}

TEST_F(TasksStoreTest, AChangeOfARowThatIsGoneSendsNothing)
{
    auto store = loadedStore({taskRow("A", "1")});
    // A#2 is not in the store, so the change stops before anything is shown or sent.
    test::start(store->delegate(taskRow("A", "2"), {"u2", "Rui"}));
    EXPECT_EQ(m_api->calls().size(), 1);
    EXPECT_EQ(m_rowsChanges, 0);
}

TEST_F(TasksStoreTest, AResetWhileARequestWaitsDropsItsOutcome)
{
    using Answer = FakeTasksAPI::Answer;
    const TaskRow row = taskRow("A", "1");
    // Each closure leaves one request waiting, and the loop resets the store before giving the
    // answer.
    const struct {
        const char *name;
        std::function<void(TasksStore &)> begin;
        Answer answer;
    } cases[] = {
        {"a change that succeeds", [&](TasksStore &s) { test::start(s.delegate(row, {"u2", "Rui"})); }, Answer{row}},
        {"a change that fails", [&](TasksStore &s) { test::start(s.delegate(row, {"u2", "Rui"})); },
         Answer{APIError::server(404, {}, {})}},
        {"a full load", [](TasksStore &s) { test::start(s.load()); }, Answer{FakeTasksAPI::Rows{taskRow("B", "1")}}},
        {"a failing full load", [](TasksStore &s) { test::start(s.load()); }, Answer{APIError::offline()}},
        {"a refresh", [](TasksStore &s) { s.apply(tasksEvent({"A"})); }, Answer{FakeTasksAPI::Rows{taskRow("A", "2")}}},
        {"a failing refresh", [](TasksStore &s) { s.apply(tasksEvent({"A"})); }, Answer{APIError::offline()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_api = std::make_shared<FakeTasksAPI>();
        auto store = loadedStore({row});
        int failures = 0;
        store->onFailure = [&] { ++failures; };

        c.begin(*store);
        const std::size_t calls = m_api->calls().size();
        store->reset();
        EXPECT_FALSE(store->reloading());
        // A late answer must leave no rows, no failure and no file. The call count matters most
        // for the refused change, which would otherwise ask for a full load.
        m_api->answer(c.answer);

        EXPECT_TRUE(store->rows().isEmpty());
        EXPECT_FALSE(store->loaded());
        EXPECT_EQ(store->lastFailure(), std::nullopt);
        EXPECT_EQ(store->loadFailure(), std::nullopt);
        EXPECT_EQ(failures, 0);
        EXPECT_FALSE(cacheExists());
        EXPECT_EQ(m_api->calls().size(), calls);

        // The next refresh after a reset starts a fresh loop.
        store->apply(tasksEvent({"A"}));
        EXPECT_EQ(m_api->calls().back().kind, Kind::all);
        EXPECT_TRUE(store->reloading());
    }
}

TEST_F(TasksStoreTest, WithoutTheServiceNothingIsAskedAndChangesStayLocal)
{
    {
        // The store is gone at the end of this block but leaves its file behind, from which the
        // store without a service takes its rows.
        auto seeded = loadedStore({taskRow("A", "1")});
    }
    // Read before the second store exists, so the final comparison also covers the naming of the
    // account.
    const QByteArray cached = [&] {
        QFile file(cachePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TasksStore store(nullptr, cachePath());
    auto load = test::start(store.load());
    EXPECT_TRUE(load->done());
    store.apply(tasksEvent({"A"}));
    EXPECT_FALSE(store.reloading());
    store.useAccount("u3");

    // Without a service the change is kept in memory and the call ends at once, while the file
    // keeps its bytes. The single recorded call is the load of the first store.
    auto delegated = test::start(store.delegate(store.rows().first(), {"agent:u3", "Agente"}));
    EXPECT_TRUE(delegated->done());
    EXPECT_EQ(store.rows().first().agent->owner, "u3");
    QFile file(cachePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), cached);
    EXPECT_EQ(m_api->calls().size(), 1);
}

TEST_F(TasksStoreTest, OtherLiveEventsAreIgnored)
{
    // The load in loadedStore makes the one call counted, and a removed note or an approval must
    // add none.
    auto store = loadedStore({});
    store->apply(NoteEvent{NoteEvent::Removed{"A"}});
    store->apply(NoteEvent{NoteEvent::Approvals{}});
    EXPECT_EQ(m_api->calls().size(), 1);
    EXPECT_FALSE(store->reloading());
}

} // namespace
} // namespace vx
