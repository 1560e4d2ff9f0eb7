/*
 * Checks the requests an APIClient sends and how it reads the answers, using a fake transport
 * instead of a network. A large table describes the calls by method, path, query and JSON body,
 * and one test walks it; the others look at unwrapping, optional fields, bad answers, uploads,
 * time-outs and odd ids. The usual path is to queue an answer, run the call to its end with
 * outcome, valueOf or failureOf, then inspect the last recorded request. Client and transport are
 * shared within a test, so an answer that is queued but not used would go to the next call. Some
 * input must be refused by the client itself, which the tests prove by an unchanged request count.
 */
#include "service/api_client.h"

#include "record_fixtures.h"
#include "support/fake_http_transport.h"
#include "support/api_failure.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string_view>

using namespace vx;
using namespace std::chrono_literals;
using vx::test::FakeHttpTransport;
using vx::test::failureOf;
namespace fixtures = vx::test::fixtures;

namespace {

// Three segments joined by slashes. The slashes have to stay separators in the request path,
// unlike a slash inside an ordinary id.
constexpr const char *kKey = "u/user_1/0F8FAD5B-D9CB-469F-A165-70867728950E.png";
constexpr const char *kBoard = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
// Contains the id of kBoard, so the path of the boardAsset row shows that id twice: once as the
// board and once within the source.
constexpr const char *kAssetSrc =
    "u/user_1/board/3f2504e0-4f89-11d3-9a0c-0305e82c3301/assets/"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Drops the value and keeps the error, with null for success. This gives calls of different result
// types one signature, so they fit in the same table.
template <typename T>
std::exception_ptr outcome(QCoro::Task<T> task)
{
    auto started = test::start(std::move(task));
    EXPECT_TRUE(started->done());
    return started->error();
}

// For calls that are expected to succeed and whose value matters. As with outcome, the task must
// already be done when start returns.
template <typename T>
T valueOf(QCoro::Task<T> task)
{
    auto started = test::start(std::move(task));
    EXPECT_TRUE(started->done());
    return started->value();
}


QByteArray text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Parses the fixture and prints it again, which gives compact text that can be joined into a
// larger answer.
QByteArray text(const char *fixture)
{
    return text(fixtures::object(fixture));
}

// Reduces a body to its key names, for tests that care which fields are written and not what they
// hold. As a set it ignores order.
QSet<QString> keysOf(const QByteArray &body)
{
    const QStringList keys = json::parseObject(body).keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// The base address already ends in /v1, which is why the expected paths begin with it. The fixed
// token gives the header "Bearer tok".
struct EndpointFixture : ::testing::Test {
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    APIClient client{transport, [] { return std::optional<QString>("tok"); },
                     APIClient::Config{QUrl("https://api.vellumix.test/v1"), "7", [] { return QStringList{"en"}; }}};

    // Needs at least one sent request, since the index is the count less one.
    QByteArray lastBody() const { return transport->sentBody(transport->requestCount() - 1); }
};

// One endpoint: what the client sends for a call, and a valid answer.
struct Endpoint {
    const char *name;
    std::function<std::exception_ptr(APIClient &)> call;
    QByteArray answer;
    QByteArray method;
    QString path;
    QString query;
    // The JSON body, or none for a request without one.
    std::optional<QJsonObject> body;
};

QJsonObject parsed(const char *json)
{
    return json::parseObject(QByteArray(json));
}

// Sets the five basic fields and leaves layout, kind and title unset. The test of the five keys
// relies on that, so a further field set here would break it.
NotesAPI::NewNote newNote()
{
    NotesAPI::NewNote note;
    note.id = "n1";
    note.color = "yellow";
    note.font = "system";
    note.fontSize = 14;
    note.translucent = true;
    return note;
}

// Sets a few fields and leaves the rest at their defaults. Expected bodies are made with toJson()
// from the same value, so the defaults need not be repeated.
Layout layout()
{
    Layout layout;
    layout.noteId = "n1";
    layout.x = 10;
    layout.open = true;
    layout.updatedAt = 5;
    return layout;
}

// Builds the table afresh, with an answer for each row that its call can read. Calls that return
// no value get an empty or arbitrary text, which shows that they ignore the body.
std::vector<Endpoint> endpoints()
{
    const QByteArray note = text(fixtures::kMinimalNote);
    const QByteArray folder = text(fixtures::kFolder);
    const QByteArray empty;
    // Joined by hand because the key is a constant; the result is {"key":"..."} with kKey inside.
    const QByteArray key = QByteArray(R"({"key":")") + kKey + R"("})";
    NotesAPI::Patch patch;
    patch.color = "blue";
    patch.updatedAt = 9;
    TaskPatch taskPatch;
    taskPatch.state = TaskState::done;
    ScribeRequest scribe;
    scribe.text = "leite";
    scribe.source = "dictation";
    MigrationApply apply;
    // The middle value is unset and so missing from the expected body. The key k1 ties the
    // assignment to the new project of that name in the next statement.
    apply.assignments = {{"n1", std::nullopt, QString("k1")}};
    apply.newProjects = {{"k1", "Casa"}};
    const QJsonArray segments{QJsonObject{{"speaker", "A"}, {"startMs", 0}, {"endMs", 5}, {"text", "oi"}}};

    // The lambdas capture patch, scribe and the other locals by value, since they run after this
    // function has returned. Paths and queries are given in encoded form: the id "a/b ?c" becomes
    // a%2Fb%20%3Fc, and the note ids b and a become b%2Ca, in the order given and not sorted. The
    // two putImage rows have no JSON body because they send raw bytes.
    return {
        {"notes", [](APIClient &c) { return outcome(c.notes()); },
         "{\"notes\":[" + note + "]}", "GET", "/v1/notes", "", std::nullopt},
        {"createNote", [](APIClient &c) { return outcome(c.createNote(newNote())); }, note, "POST", "/v1/notes",
         "", newNote().toJson()},
        {"patch", [patch](APIClient &c) { return outcome(c.patch("n1", patch)); }, note, "PATCH", "/v1/notes/n1",
         "", parsed(R"({"color":"blue","updatedAt":9})")},
        {"putLayout", [](APIClient &c) { return outcome(c.putLayout("n1", layout())); }, text(layout().toJson()),
         "PUT", "/v1/notes/n1/layout", "", layout().toJson()},
        {"deleteNote", [](APIClient &c) { return outcome(c.deleteNote("n1")); }, empty, "DELETE",
         "/v1/notes/n1", "", std::nullopt},
        {"setTitle", [](APIClient &c) { return outcome(c.setTitle("n1", "Compras")); }, empty, "PUT",
         "/v1/notes/n1/title", "", parsed(R"({"title":"Compras"})")},
        {"markViewed", [](APIClient &c) { return outcome(c.markViewed("n1")); }, note, "POST",
         "/v1/notes/n1/viewed", "", std::nullopt},
        {"createCanvas", [](APIClient &c) { return outcome(c.createCanvas("n1", "b1")); }, empty, "POST",
         "/v1/notes/n1/canvas", "", parsed(R"({"id":"b1"})")},
        {"invite", [](APIClient &c) { return outcome(c.invite("n1", "eva@x.org")); }, note, "POST",
         "/v1/notes/n1/members", "", parsed(R"({"email":"eva@x.org"})")},
        {"removeMember", [](APIClient &c) { return outcome(c.removeMember("n1", "u2")); }, note, "DELETE",
         "/v1/notes/n1/members/u2", "", std::nullopt},
        {"wsTicket", [](APIClient &c) { return outcome(c.wsTicket("n1")); }, R"({"ticket":"t","wsUrl":"wss://w"})",
         "POST", "/v1/notes/n1/ws-ticket", "", std::nullopt},
        {"folders", [](APIClient &c) { return outcome(c.folders()); }, "{\"folders\":[" + folder + "]}", "GET",
         "/v1/folders", "", std::nullopt},
        {"renameFolder", [](APIClient &c) { return outcome(c.renameFolder("f1", "Casa")); }, folder, "PATCH",
         "/v1/folders/f1", "", parsed(R"({"name":"Casa"})")},
        {"deleteFolder", [](APIClient &c) { return outcome(c.deleteFolder("f1")); }, empty, "DELETE",
         "/v1/folders/f1", "", std::nullopt},
        {"ensureProjectSticky", [](APIClient &c) { return outcome(c.ensureProjectSticky("f1")); }, folder, "POST",
         "/v1/folders/f1/project-sticky", "", std::nullopt},
        {"inviteToFolder", [](APIClient &c) { return outcome(c.inviteToFolder("f1", "eva@x.org")); }, folder,
         "POST", "/v1/folders/f1/members", "", parsed(R"({"email":"eva@x.org"})")},
        {"removeFolderMember", [](APIClient &c) { return outcome(c.removeFolderMember("f1", "u2")); }, folder,
         "DELETE", "/v1/folders/f1/members/u2", "", std::nullopt},
        {"invites", [](APIClient &c) { return outcome(c.invites()); },
         "{\"invites\":[" + text(fixtures::kInvite) + "]}", "GET", "/v1/invites", "", std::nullopt},
        {"answerInvite note accept",
         [](APIClient &c) { return outcome(c.answerInvite(InviteKind::note, "n1", true)); }, "anything", "POST",
         "/v1/invites/note/n1/accept", "", std::nullopt},
        {"answerInvite folder decline",
         [](APIClient &c) { return outcome(c.answerInvite(InviteKind::folder, "f1", false)); }, empty, "POST",
         "/v1/invites/folder/f1/decline", "", std::nullopt},
        {"me", [](APIClient &c) { return outcome(c.me()); }, R"({"id":"u1","email":"a@x.org","name":"Ana"})",
         "GET", "/v1/me", "", std::nullopt},
        {"connections", [](APIClient &c) { return outcome(c.connections()); },
         R"({"agent":{"online":true,"lastSeenAt":5}})", "GET", "/v1/me/connections", "", std::nullopt},
        {"approvals", [](APIClient &c) { return outcome(c.approvals()); },
         R"({"approvals":[{"id":"a1","kind":"spec","noteId":"n1","text":"ok?","createdAt":1}]})", "GET",
         "/v1/agent/approvals", "", std::nullopt},
        {"decideApproval approve", [](APIClient &c) { return outcome(c.decideApproval("a1", true)); }, "ignored",
         "POST", "/v1/agent/approvals/a1", "", parsed(R"({"decision":"approve"})")},
        {"decideApproval deny, the id one segment",
         [](APIClient &c) { return outcome(c.decideApproval("a/b ?c", false)); }, empty, "POST",
         "/v1/agent/approvals/a%2Fb%20%3Fc", "", parsed(R"({"decision":"deny"})")},
        {"webHandoff", [](APIClient &c) { return outcome(c.webHandoff()); }, R"({"code":"c1"})", "POST",
         "/v1/auth/handoff", "", std::nullopt},
        {"logout", [](APIClient &c) { return outcome(c.logout()); }, empty, "POST", "/v1/auth/logout", "",
         std::nullopt},
        {"tasks", [](APIClient &c) { return outcome(c.tasks()); }, "{\"tasks\":[" + text(fixtures::kTaskRow) + "]}",
         "GET", "/v1/tasks", "", std::nullopt},
        {"tasks of notes", [](APIClient &c) { return outcome(c.tasks(QStringList{"b", "a"})); }, R"({"tasks":[]})",
         "GET", "/v1/tasks", "notes=b%2Ca", std::nullopt},
        {"patchTask", [taskPatch](APIClient &c) { return outcome(c.patchTask("abc", "xyz", taskPatch)); },
         text(fixtures::kTaskRow), "PATCH", "/v1/notes/abc/tasks/xyz", "", parsed(R"({"state":"done"})")},
        {"createProject", [](APIClient &c) { return outcome(c.createProject("Casa")); },
         R"({"id":"p1","name":"Casa","members":[]})", "POST", "/v1/projects", "", parsed(R"({"name":"Casa"})")},
        {"putNoteProject", [](APIClient &c) { return outcome(c.putNoteProject("n1", QString("p1"))); },
         R"({"projectId":"p1","sharedWith":["Rui"]})", "PUT", "/v1/notes/n1/project", "",
         parsed(R"({"projectId":"p1"})")},
        {"putNoteProject out of every project",
         [](APIClient &c) { return outcome(c.putNoteProject("n1", std::nullopt)); },
         R"({"projectId":null,"sharedWith":[]})", "PUT", "/v1/notes/n1/project", "",
         parsed(R"({"projectId":null})")},
        {"projectStickies", [](APIClient &c) { return outcome(c.projectStickies("p1")); },
         R"({"cards":[],"suggestions":[]})", "GET", "/v1/projects/p1/stickies", "", std::nullopt},
        {"dismissSuggestion", [](APIClient &c) { return outcome(c.dismissSuggestion("n1")); }, empty, "POST",
         "/v1/projects/suggestions/n1/dismiss", "", std::nullopt},
        {"refreshProject", [](APIClient &c) { return outcome(c.refreshProject("p1")); }, R"({"runId":"r1"})",
         "POST", "/v1/projects/p1/refresh", "", std::nullopt},
        {"refreshProjectRun", [](APIClient &c) { return outcome(c.refreshProjectRun("p1")); }, R"({"runId":"r1"})",
         "POST", "/v1/projects/p1/refresh", "", std::nullopt},
        {"projectTree", [](APIClient &c) { return outcome(c.projectTree("p1")); }, text(fixtures::kProjectAggregates),
         "GET", "/v1/projects/p1/aggregates", "", std::nullopt},
        {"deleteAggregate", [](APIClient &c) { return outcome(c.deleteAggregate("p1", "a1")); }, empty, "DELETE",
         "/v1/projects/p1/aggregates/a1", "", std::nullopt},
        {"voiceToken", [](APIClient &c) { return outcome(c.voiceToken()); },
         R"({"apiKey":"k","expiresAt":1700000000})", "POST", "/v1/voice/token", "", std::nullopt},
        {"startDictation", [](APIClient &c) { return outcome(c.startDictation("n1", "s1", "u/a/b.m4a", 4200)); },
         R"({"id":"d1","state":"queued"})", "POST", "/v1/notes/n1/dictations", "",
         parsed(R"({"sectionBlockId":"s1","audioKey":"u/a/b.m4a","durationMs":4200})")},
        {"retryDictation", [](APIClient &c) { return outcome(c.retryDictation("d1")); }, empty, "POST",
         "/v1/dictations/d1/retry", "", std::nullopt},
        {"cancelDictation", [](APIClient &c) { return outcome(c.cancelDictation("d1")); }, empty, "POST",
         "/v1/dictations/d1/cancel", "", std::nullopt},
        {"scribe", [scribe](APIClient &c) { return outcome(c.scribe(scribe)); }, R"({"runId":"r1"})", "POST",
         "/v1/scribe", "", parsed(R"({"text":"leite","source":"dictation"})")},
        {"scribeRun", [](APIClient &c) { return outcome(c.scribeRun("r1")); }, text(fixtures::kScribeRun), "GET",
         "/v1/scribe/runs/r1", "", std::nullopt},
        {"undoScribe", [](APIClient &c) { return outcome(c.undoScribe("r1")); }, R"({"undone":2,"kept":1})", "POST",
         "/v1/scribe/runs/r1/undo", "", std::nullopt},
        {"fileNote", [](APIClient &c) { return outcome(c.fileNote("n1", "p1")); },
         R"({"sharedWith":[],"projectId":"p1"})", "POST", "/v1/notes/n1/file", "", parsed(R"({"projectId":"p1"})")},
        {"startCopilot", [](APIClient &c) { return outcome(c.startCopilot(QString("p1"))); },
         R"({"sessionId":"s1","noteId":"n1","projectId":"p1"})", "POST", "/v1/copilot/sessions", "",
         QJsonObject{{"projectId", "p1"}, {"tz", QString::fromUtf8(QTimeZone::systemTimeZoneId())}}},
        {"endCopilot", [segments](APIClient &c) { return outcome(c.endCopilot("s1", segments, {})); }, "{}", "POST",
         "/v1/copilot/sessions/s1/end", "", QJsonObject{{"segments", segments}, {"cards", QJsonArray()}}},
        {"migrationStatus", [](APIClient &c) { return outcome(c.migrationStatus()); }, R"({"status":"ready"})", "GET",
         "/v1/migration", "", std::nullopt},
        {"startMigration", [](APIClient &c) { return outcome(c.startMigration()); }, R"({"status":"classifying"})",
         "POST", "/v1/migration/start", "", std::nullopt},
        {"applyMigration", [apply](APIClient &c) { return outcome(c.applyMigration(apply)); }, R"({"applied":1})",
         "POST", "/v1/migration/apply", "",
         parsed(R"({"assignments":[{"noteId":"n1","newProjectKey":"k1"}],"newProjects":[{"key":"k1","name":"Casa"}]})")},
        {"newAgentKey", [](APIClient &c) { return outcome(c.newAgentKey()); }, R"({"key":"secret"})", "POST",
         "/v1/agent/key", "", std::nullopt},
        {"image", [](APIClient &c) { return outcome(c.image(kKey)); }, "PNG", "GET", QString("/v1/images/") + kKey,
         "", std::nullopt},
        {"favicon", [](APIClient &c) { return outcome(c.favicon("example.org")); }, "ICO", "GET", "/v1/favicon",
         "domain=example.org", std::nullopt},
        {"linkPreview", [](APIClient &c) { return outcome(c.linkPreview("https://a.org/x?y=1", false)); }, "{}",
         "GET", "/v1/links/preview", "url=https%3A%2F%2Fa.org%2Fx%3Fy%3D1", std::nullopt},
        {"linkPreview image", [](APIClient &c) { return outcome(c.linkPreview("https://a.org/", true)); }, "PNG",
         "GET", "/v1/links/preview", "url=https%3A%2F%2Fa.org%2F&image=1", std::nullopt},
        {"boardAsset", [](APIClient &c) { return outcome(c.boardAsset(kBoard, kAssetSrc)); }, "PNG", "GET",
         QString("/v1/boards/") + kBoard + "/images/" + kAssetSrc, "", std::nullopt},
        {"putImage", [](APIClient &c) { return outcome(c.putImage(QByteArray("bytes"), "image/png", false)); }, key,
         "PUT", "/v1/images", "", std::nullopt},
        {"putImage shared with the board",
         [](APIClient &c) { return outcome(c.putImage(QByteArray("bytes"), "image/png", true)); }, key, "PUT",
         "/v1/images", "share=board", std::nullopt},
    };
}

} // namespace

TEST_F(EndpointFixture, EveryEndpointSendsItsMethodPathQueryAndBody)
{
    for (const Endpoint &e : endpoints()) {
        SCOPED_TRACE(e.name);
        transport->enqueue(FakeHttpTransport::response(200, e.answer));
        // Remembered so that the check after the call can tell a request of this row from one left
        // by the row before.
        const std::size_t before = transport->requestCount();
        const std::exception_ptr error = e.call(client);
        // Asks for exactly one request. Without it a call that sent nothing would be judged by the
        // previous row's request, so the test stops here.
        ASSERT_EQ(transport->requestCount(), before + 1);
        // Reports the client's own description of the failure and goes on, so that the request is
        // still compared and a wrong path shows up next to the error.
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const APIError &failure) {
                ADD_FAILURE() << failure.describe().toStdString();
            }
        }
        const HttpRequest &sent = transport->lastRequest();
        EXPECT_EQ(sent.method, e.method);
        // The encoded form keeps %2F apart from a real slash; a decoded path would hide an id that
        // had split into two segments.
        EXPECT_EQ(sent.url.path(QUrl::FullyEncoded).toStdString(), e.path.toStdString());
        EXPECT_EQ(sent.url.query(QUrl::FullyEncoded).toStdString(), e.query.toStdString());
        EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
        // Bodies are compared as parsed objects, so key order is free but a missing, extra or null
        // field is an error.
        if (e.body) {
            EXPECT_EQ(sent.header("Content-Type"), "application/json");
            EXPECT_EQ(json::parseObject(lastBody()), *e.body) << lastBody().toStdString();
        } else if (e.method != "PUT") {
            EXPECT_FALSE(sent.hasBody);
            EXPECT_TRUE(sent.bodyFile.isEmpty());
        }
    }
}

TEST_F(EndpointFixture, AnswersAreUnwrappedToTheirValue)
{
    struct Case {
        const char *name;
        // Returns a QString for every row, so each lambda picks out the one text that shows its
        // answer was unwrapped.
        std::function<QString(APIClient &)> call;
        QByteArray answer;
        QString value;
    };
    // The upload answer has a spare key that must be ignored. The copilot end answer has no run,
    // and value_or turns that into "none" so that it can be compared as text.
    const Case cases[] = {
        {"webHandoff", [](APIClient &c) { return valueOf(c.webHandoff()); }, R"({"code":"c1"})", "c1"},
        {"scribe", [](APIClient &c) { return valueOf(c.scribe(ScribeRequest{"t", {}, {}, {}, {}, "chat"})); },
         R"({"runId":"r9"})", "r9"},
        {"refreshProjectRun", [](APIClient &c) { return valueOf(c.refreshProjectRun("p1")); }, R"({"runId":"r2"})",
         "r2"},
        {"newAgentKey", [](APIClient &c) { return valueOf(c.newAgentKey()); }, R"({"key":"k-1"})", "k-1"},
        {"putImage", [](APIClient &c) { return valueOf(c.putImage(QByteArray("x"), "image/png", false)); },
         R"({"key":"u/a/b.png","other":1})", "u/a/b.png"},
        {"endCopilot", [](APIClient &c) { return valueOf(c.endCopilot("s1", {}, {})).value_or("none"); }, "{}",
         "none"},
        {"approvals", [](APIClient &c) { return valueOf(c.approvals()).value(0).text; },
         R"({"approvals":[{"id":"a1","kind":"command","noteId":"n1","blockId":"b","text":"rm?","createdAt":1}]})",
         "rm?"},
    };
    for (const Case &c : cases) {
        transport->enqueue(FakeHttpTransport::response(200, c.answer));
        EXPECT_EQ(c.call(client), c.value) << c.name;
    }
}

TEST_F(EndpointFixture, NewNoteWritesOnlyTheFiveKeysUnlessLayoutKindOrTitleAreGiven)
{
    // Fixes the minimal body: unset optionals must not appear, not even as null.
    EXPECT_EQ(keysOf(text(newNote().toJson())),
              (QSet<QString>{"id", "color", "font", "fontSize", "translucent"}));

    NotesAPI::NewNote board = newNote();
    board.layout = layout();
    board.kind = NoteKind::board;
    // An optional that holds a null QString is still set, so the title is written as an empty
    // string and not left out.
    board.title = QString();
    const QJsonObject written = board.toJson();
    // The five basic keys plus layout, kind and title make eight.
    EXPECT_EQ(written.size(), 8);
    EXPECT_EQ(written.value("kind"), "board");
    EXPECT_EQ(written.value("title"), "");
    EXPECT_EQ(written.value("layout").toObject(), layout().toJson());
}

TEST_F(EndpointFixture, PatchWritesOnlyItsSetFieldsAndAlwaysTheStamp)
{
    NotesAPI::Patch patch;
    patch.color = "pink";
    // This stamp is far above the 32-bit range, so it also shows that updatedAt is kept at full
    // width.
    patch.updatedAt = 1700000000000;
    EXPECT_EQ(patch.toJson(), parsed(R"({"color":"pink","updatedAt":1700000000000})"));

    NotesAPI::Patch all;
    // Sets every optional field, two of them to false, since a false must be written just like a
    // true. The stamp is not set here and still appears among the keys.
    all.color = "a";
    all.font = "serif";
    all.fontSize = 18;
    all.translucent = false;
    all.temporary = true;
    all.resetTz = "America/Sao_Paulo";
    all.compactTags = false;
    all.hideDone = true;
    EXPECT_EQ(keysOf(text(all.toJson())), (QSet<QString>{"color", "font", "fontSize", "translucent", "temporary",
                                                          "resetTz", "compactTags", "hideDone", "updatedAt"}));
    // An empty patch still has its stamp, which is the one field that does not depend on being
    // set.
    EXPECT_EQ(keysOf(text(NotesAPI::Patch{}.toJson())), QSet<QString>{"updatedAt"});
}

TEST_F(EndpointFixture, BodiesLeaveAbsentFieldsOutExceptTheProjectMove)
{
    transport->enqueue(FakeHttpTransport::response(200, R"({"sessionId":"s","noteId":"n"})"));
    valueOf(client.startCopilot(std::nullopt));
    EXPECT_EQ(json::parseObject(lastBody()),
              (QJsonObject{{"tz", QString::fromUtf8(QTimeZone::systemTimeZoneId())}}));

    transport->enqueue(FakeHttpTransport::response(200, R"({"runId":"r"})"));
    // The four values in the middle are unset, so the body has the text and the source and nothing
    // else.
    valueOf(client.scribe(ScribeRequest{"leite", {}, {}, {}, {}, "dictation"}));
    EXPECT_EQ(keysOf(lastBody()), (QSet<QString>{"text", "source"}));

    transport->enqueue(FakeHttpTransport::response(200, R"({"sharedWith":[]})"));
    valueOf(client.putNoteProject("n1", std::nullopt));
    const QJsonObject move = json::parseObject(lastBody());
    // The key must be present with an explicit null, because that is how the call takes a note out
    // of every project. Leaving it out, as the other bodies here do with unset values, would no
    // longer say so.
    ASSERT_TRUE(move.contains("projectId"));
    EXPECT_TRUE(move.value("projectId").isNull());

    transport->enqueue(FakeHttpTransport::response(200, R"({"applied":0})"));
    // The result is not read, since the test is about the body, which has been sent by the time
    // start returns.
    test::start(client.applyMigration(MigrationApply{{{"n1", {}, {}}}, {}}));
    // The unset fields of the assignment are left out, but the empty list of new projects is still
    // written as [].
    EXPECT_EQ(json::parseObject(lastBody()), parsed(R"({"assignments":[{"noteId":"n1"}],"newProjects":[]})"));
}

TEST_F(EndpointFixture, ListAnswersWithoutTheirKeyOrWithABadElementFail)
{
    struct Case {
        const char *name;
        std::function<APIError(APIClient &)> call;
        const char *key;
    };
    const Case cases[] = {
        {"notes", [](APIClient &c) { return failureOf(c.notes()); }, "notes"},
        {"folders", [](APIClient &c) { return failureOf(c.folders()); }, "folders"},
        {"invites", [](APIClient &c) { return failureOf(c.invites()); }, "invites"},
        {"approvals", [](APIClient &c) { return failureOf(c.approvals()); }, "approvals"},
        {"tasks", [](APIClient &c) { return failureOf(c.tasks()); }, "tasks"},
    };
    // A missing list and a null list must both fail, so that a malformed answer is not taken for
    // an empty account. This holds for tasks too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        transport->enqueue(FakeHttpTransport::response(200, R"({"other":[]})"));
        EXPECT_EQ(c.call(client), APIError::invalidResponse());
        transport->enqueue(FakeHttpTransport::response(200, QByteArray("{\"") + c.key + "\":null}"));
        EXPECT_EQ(c.call(client), APIError::invalidResponse());
    }
    for (const Case &c : cases) {
        if (QByteArray(c.key) == "tasks") {
            continue; // a task list skips the rows it cannot read
        }
        SCOPED_TRACE(c.name);
        // The single element has a number as its id and nothing else, and that one bad element
        // makes the whole answer invalid.
        transport->enqueue(FakeHttpTransport::response(200, QByteArray("{\"") + c.key + "\":[{\"id\":1}]}"));
        EXPECT_EQ(c.call(client), APIError::invalidResponse());
    }

    // The counterpart of the failures above: a list that is present but empty is a valid answer.
    transport->enqueue(FakeHttpTransport::response(200, R"({"notes":[]})"));
    EXPECT_TRUE(valueOf(client.notes()).isEmpty());
}

TEST_F(EndpointFixture, ListsKeepTheServicesOrderAndTaskListsSkipUnreadableRows)
{
    // A copy of the first note with a smaller id. As n1 is sent before n0, sorting by id would
    // swap them and fail the checks below.
    QJsonObject second = fixtures::object(fixtures::kMinimalNote);
    second.insert("id", "n0");
    transport->enqueue(FakeHttpTransport::json(
        200, QJsonObject{{"notes", QJsonArray{fixtures::object(fixtures::kMinimalNote), second}}}));
    const QList<Note> notes = valueOf(client.notes());
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].id, "n1");
    EXPECT_EQ(notes[1].id, "n0");

    // The unreadable row, whose noteId is a number, comes first, so the reader must go on past it
    // to reach the good one.
    transport->enqueue(FakeHttpTransport::json(
        200, QJsonObject{{"tasks", QJsonArray{QJsonObject{{"noteId", 1}}, fixtures::object(fixtures::kTaskRow)}}}));
    const QList<TaskRow> rows = valueOf(client.tasks(QStringList{"abc"}));
    // Checked with ASSERT because the next line indexes the list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].blockId, "xyz");
}

TEST_F(EndpointFixture, RefreshAcceptsAnEmptyAnswerButTheRunVariantNeedsTheRunId)
{
    // Without a run id the answer {} is enough for refreshProject but not for refreshProjectRun,
    // though both send the same request. Neither accepts everything: the 204 at the end has no
    // body at all, and refreshProject refuses it.
    transport->enqueue(FakeHttpTransport::response(200, "{}"));
    EXPECT_EQ(outcome(client.refreshProject("p1")), nullptr);
    transport->enqueue(FakeHttpTransport::response(200, "{}"));
    EXPECT_EQ(failureOf(client.refreshProjectRun("p1")), APIError::invalidResponse());
    transport->enqueue(FakeHttpTransport::response(204));
    EXPECT_EQ(failureOf(client.refreshProject("p1")), APIError::invalidResponse());
}

TEST_F(EndpointFixture, AnswersWithoutTheirRequiredValueAreInvalid)
{
    struct Case {
        const char *name;
        std::function<APIError(APIClient &)> call;
        QByteArray answer;
    };
    // All of these arrive with status 200, so the failure comes from reading the body. They cover
    // a missing key, a value of the wrong type and an empty body. A key under another name, such
    // as "token", does not stand in for the expected one.
    const Case cases[] = {
        {"handoff code a number", [](APIClient &c) { return failureOf(c.webHandoff()); }, R"({"code":12})"},
        {"handoff without code", [](APIClient &c) { return failureOf(c.webHandoff()); }, "{}"},
        {"upload key a number",
         [](APIClient &c) { return failureOf(c.putImage(QByteArray("x"), "image/png", false)); }, R"({"key":1})"},
        {"upload without a body",
         [](APIClient &c) { return failureOf(c.putImage(QByteArray("x"), "image/png", false)); }, ""},
        {"scribe without run", [](APIClient &c) { return failureOf(c.scribe(ScribeRequest{})); }, "{}"},
        {"agent key missing", [](APIClient &c) { return failureOf(c.newAgentKey()); }, R"({"token":"k"})"},
        {"applied count missing", [](APIClient &c) { return failureOf(c.applyMigration({})); }, "{}"},
        {"project without members", [](APIClient &c) { return failureOf(c.createProject("x")); },
         R"({"id":"p","name":"x"})"},
        {"ws ticket without url", [](APIClient &c) { return failureOf(c.wsTicket("n1")); }, R"({"ticket":"t"})"},
        {"task patch answered with nothing", [](APIClient &c) { return failureOf(c.patchTask("a", "b", {})); }, ""},
    };
    for (const Case &c : cases) {
        transport->enqueue(FakeHttpTransport::response(200, c.answer));
        EXPECT_EQ(c.call(client), APIError::invalidResponse()) << c.name;
    }
}

TEST_F(EndpointFixture, DownloadsPassTheBodyAndTheWholeContentTypeThrough)
{
    struct Case {
        HttpHeaders headers;
        std::optional<QString> contentType;
    };
    // The header is found whatever the case of its name, and its value keeps its parameters, such
    // as the charset. A response without it gives no type instead of a guess.
    const Case cases[] = {
        {{{"Content-Type", "image/svg+xml; charset=utf-8"}}, QString("image/svg+xml; charset=utf-8")},
        {{{"content-type", "image/png"}}, QString("image/png")},
        {{{"Content-Length", "3"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases) {
        // The length is given because the bytes contain a zero: without it the array would end
        // after 3 bytes instead of 5. Status 203 shows that a success other than 200 is accepted.
        transport->enqueue(FakeHttpTransport::response(203, QByteArray("\x89PN\0G", 5), c.headers));
        const Download got = valueOf(client.favicon("a.org"));
        EXPECT_EQ(got.bytes, QByteArray("\x89PN\0G", 5));
        EXPECT_EQ(got.contentType, c.contentType);
    }
    // An error status must not be handed out as a download; its code and message travel on in the
    // APIError.
    transport->enqueue(FakeHttpTransport::errorBody(404, "not_found", "sem imagem"));
    EXPECT_EQ(failureOf(client.image(kKey)), APIError::server(404, "not_found", "sem imagem"));
}

TEST_F(EndpointFixture, AnImageKeyIsFourSegmentsBelowTheBase)
{
    transport->enqueue(FakeHttpTransport::response(200, "x"));
    valueOf(client.image(kKey));
    const QString path = transport->lastRequest().url.path(QUrl::FullyEncoded);
    // Guards the fixed offset of 4 below, which is the length of "/v1/".
    ASSERT_TRUE(path.startsWith("/v1/"));
    // Split while still encoded, so an escaped slash would stay inside its segment and change the
    // list. The key gives three segments, and "images" is the fourth.
    const QStringList segments = path.mid(4).split('/');
    EXPECT_EQ(segments, (QStringList{"images", "u", "user_1", "0F8FAD5B-D9CB-469F-A165-70867728950E.png"}));
}

TEST_F(EndpointFixture, ByteUploadsCarryTheirTypeBodyAndLongerTimeOut)
{
    transport->enqueue(FakeHttpTransport::response(201, R"({"key":"k"})"));
    // The bytes are not valid UTF-8, so they would not survive a detour through a string.
    valueOf(client.putImage(QByteArray("\xff\xd8jpeg"), "image/jpeg", false));
    const HttpRequest &sent = transport->lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(sent.body, QByteArray("\xff\xd8jpeg"));
    EXPECT_EQ(sent.timeout, 120s);
    // Without the share flag there is no query at all, not an empty one.
    EXPECT_FALSE(sent.url.hasQuery());

    // The server's 413 reaches the caller as the status of the error.
    transport->enqueue(FakeHttpTransport::errorBody(413, "too_large", "arquivo grande demais"));
    EXPECT_EQ(failureOf(client.putImage(QByteArray("x"), "image/png", true)).status(), 413);
}

// The limits follow size / 100 in milliseconds, with a floor of 120 s. 12000000 bytes give exactly
// 120000 ms, 13000000 give 130 s, and 52428800 give 524288 ms. 12000001 still gives 120 s, because
// the fraction of a millisecond is dropped. A size of 0 or -1 falls back on the floor.
TEST(UploadTimeOut, GrowsWithTheFilesSizeAboveTwoMinutes)
{
    struct Case {
        qint64 size;
        std::chrono::milliseconds timeout;
    };
    const Case cases[] = {
        {-1, 120s}, {0, 120s}, {12000000, 120s}, {12000001, 120s}, {13000000, 130s}, {52428800, 524288ms},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(APIClient::fileUploadTimeout(c.size), c.timeout) << c.size;
    }
}

TEST_F(EndpointFixture, FileUploadsStreamTheFileWithATimeOutFromItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString name;
        qint64 size;
        std::chrono::milliseconds timeout;
    };
    // The first two sizes stay on the 120 s floor; 15000000 bytes give 15000000 / 100 = 150000 ms,
    // which is 150 s.
    const Case cases[] = {{"empty.m4a", 0, 120s}, {"small.m4a", 4096, 120s}, {"long.m4a", 15000000, 150s}};
    for (const Case &c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing the content, since the checks are about size and not
        // about bytes.
        ASSERT_TRUE(file.resize(c.size));
        // Closed before the upload, because the client gets the file by its name and opens it
        // separately.
        file.close();
        transport->enqueue(FakeHttpTransport::response(200, R"({"key":"u/a/b.m4a"})"));
        EXPECT_EQ(valueOf(client.putImage(file.fileName(), "audio/mp4")), "u/a/b.m4a");
        const HttpRequest &sent = transport->lastRequest();
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.url.path(), "/v1/images");
        // The request names the file and has no body in memory, so a long recording need not be
        // loaded whole.
        EXPECT_EQ(sent.bodyFile, file.fileName());
        EXPECT_FALSE(sent.hasBody);
        EXPECT_EQ(sent.header("Content-Type"), "audio/mp4");
        EXPECT_EQ(sent.timeout, c.timeout) << c.name.toStdString();
        // Compares the length the transport received with the file's, which also covers the empty
        // file.
        EXPECT_EQ(transport->sentBody(transport->requestCount() - 1).size(), c.size);
    }
    // No answer is queued for this call. A file that is not there must be reported as offline.
    EXPECT_EQ(failureOf(client.putImage(dir.filePath("missing.m4a"), "audio/mp4")), APIError::offline());
}

TEST_F(EndpointFixture, HostileIdsStayOneSegmentEach)
{
    // A handler answers any number of requests, so nothing is queued. Some of these calls cannot
    // read an empty 204 and fail, which does not matter here.
    transport->setHandler([](const HttpRequest &) { return FakeHttpTransport::response(204); });
    struct Case {
        const char *name;
        std::function<std::exception_ptr(APIClient &)> call;
        QString path;
    };
    // Reserved characters in an id must be escaped so that it cannot reach another resource:
    // "../folders/f1" becomes ..%2Ffolders%2Ff1. The percent sign is escaped as well, so "%2e%2e"
    // becomes %252e%252e and decodes back to the text that was given, not to two dots.
    const Case cases[] = {
        {"note delete", [](APIClient &c) { return outcome(c.deleteNote("../folders/f1")); },
         "/v1/notes/..%2Ffolders%2Ff1"},
        {"task block", [](APIClient &c) { return outcome(c.patchTask("n1", "b?x=1#y", {})); },
         "/v1/notes/n1/tasks/b%3Fx%3D1%23y"},
        {"member e-mail", [](APIClient &c) { return outcome(c.removeFolderMember("f1", "eva@x.org/../../me")); },
         "/v1/folders/f1/members/eva%40x.org%2F..%2F..%2Fme"},
        {"invite id", [](APIClient &c) { return outcome(c.answerInvite(InviteKind::note, "n1/accept", false)); },
         "/v1/invites/note/n1%2Faccept/decline"},
        {"suggestion", [](APIClient &c) { return outcome(c.dismissSuggestion("%2e%2e")); },
         "/v1/projects/suggestions/%252e%252e/dismiss"},
        {"board id", [](APIClient &c) { return outcome(c.boardAsset("b/../..", "cap:ab")); },
         "/v1/boards/b%2F..%2F../images/cap%3Aab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome is dropped on purpose, since only the address that was sent is of interest.
        c.call(client);
        ASSERT_GT(transport->requestCount(), 0u);
        const QUrl url = transport->lastRequest().url;
        EXPECT_EQ(url.path(QUrl::FullyEncoded).toStdString(), c.path.toStdString());
        // The # in the block id must be part of the path; left bare it would start a fragment,
        // which is not sent to a server.
        EXPECT_TRUE(url.fragment().isEmpty());
    }
}

TEST_F(EndpointFixture, IdsThatNameNoResourceAreRefusedBeforeSending)
{
    // Escaping cannot help with these ids: dots are not reserved characters, so "." and ".." keep
    // their meaning as path steps, and an empty id leaves an empty segment. In image keys and
    // board sources, where slashes separate, each part is held to the same rule.
    const std::function<APIError(APIClient &)> calls[] = {
        [](APIClient &c) { return failureOf(c.deleteNote("..")); },
        [](APIClient &c) { return failureOf(c.patch("", {})); },
        [](APIClient &c) { return failureOf(c.patchTask("n1", ".", {})); },
        [](APIClient &c) { return failureOf(c.image("u/../../notes")); },
        [](APIClient &c) { return failureOf(c.image("u//x.png")); },
        [](APIClient &c) { return failureOf(c.boardAsset("b1", "u/x/../../../notes")); },
        [](APIClient &c) { return failureOf(c.wsTicket("")); },
        [](APIClient &c) { return failureOf(c.putNoteProject("..", QString("p"))); },
    };
    for (const auto &call : calls) {
        // The status 400 is given by the client itself, as no answer is queued and the count below
        // stays at zero.
        EXPECT_EQ(call(client).status(), 400);
    }
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(EndpointFixture, UploadTypesThatAreNoMediaTypeAreRefusedBeforeSending)
{
    using namespace std::string_view_literals;
    struct Case {
        // A string_view carries its length, so the entry that ends in a zero byte keeps it and has
        // 10 characters. As a plain C string it would shrink to the valid "image/png".
        std::string_view mime;
        bool sent;
    };
    // The accepted form is type/subtype in plain ASCII, followed by any number of unquoted
    // name=value parameters. Line breaks are refused wherever they stand, since the text becomes a
    // header value and a break could start another header. Spaces around the slash, a parameter
    // without a value, a quoted value and a trailing semicolon are refused too.
    const Case cases[] = {
        {"image/png"sv, true},
        {"image/svg+xml"sv, true},
        {"application/vnd.ms-excel"sv, true},
        {"text/plain; charset=utf-8"sv, true},
        {"text/plain;charset=UTF-8;format=flowed"sv, true},
        {"image/png\r\nX-Injected: 1"sv, false},
        {"image/png\r"sv, false},
        {"image/png\n"sv, false},
        {"image/\npng"sv, false},
        {"image/png\0"sv, false},
        {"image/ png"sv, false},
        {"image png"sv, false},
        {"image/png; charset"sv, false},
        {"image/png; charset=\"utf-8\""sv, false},
        {"image/p\xc3\xb1g"sv, false},
        {"image/png;"sv, false},
        {"image"sv, false},
        {""sv, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file may be empty but has to exist, or the accepted types would fail on the missing file
    // instead of being sent.
    QFile file(dir.filePath("clip.m4a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const Case &c : cases) {
        // Passes the length on, so that the zero byte also survives the conversion to QString.
        const QString mime = QString::fromUtf8(c.mime.data(), qsizetype(c.mime.size()));
        // Tests the rule directly, while the uploads below show that both forms of putImage apply
        // it.
        EXPECT_EQ(APIClient::isMediaType(mime), c.sent) << mime.toStdString();
        const std::size_t before = transport->requestCount();
        if (c.sent) {
            // Two answers, one for the upload from memory and one for the upload from the file.
            transport->enqueue(FakeHttpTransport::response(200, R"({"key":"k"})"));
            transport->enqueue(FakeHttpTransport::response(200, R"({"key":"k"})"));
            EXPECT_EQ(valueOf(client.putImage(QByteArray("x"), mime, false)), "k");
            EXPECT_EQ(valueOf(client.putImage(file.fileName(), mime)), "k");
            // The header must carry the type exactly as given, with its parameters and their
            // spacing.
            EXPECT_EQ(transport->lastRequest().header("Content-Type"), mime.toUtf8());
            EXPECT_EQ(transport->requestCount(), before + 2);
        } else {
            // Nothing is queued for a refused type: the 415 is the client's own, and the unchanged
            // count proves that neither upload was sent.
            EXPECT_EQ(failureOf(client.putImage(QByteArray("x"), mime, false)).status(), 415) << mime.toStdString();
            EXPECT_EQ(failureOf(client.putImage(file.fileName(), mime)).status(), 415) << mime.toStdString();
            EXPECT_EQ(transport->requestCount(), before) << mime.toStdString();
        }
    }
}
