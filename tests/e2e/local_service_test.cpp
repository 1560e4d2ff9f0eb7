/*
 * Checks the local service's own REST behaviour with plain JSON requests, without the
 * application's client. The StandIn fixture starts a fresh service for each test; call() sends a
 * request and reduces the answer to a status and a JSON object, and create() builds on it to make
 * notes. Tests about stored data call startService() again with a data file, which replaces the
 * running service while the file stays. Unless a test passes such a file, it begins with no notes.
 */
#include "local_service.h"
#include "wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// The body is an empty object when the response has none, as after a 204, or when it is not a JSON
// object.
struct Answer {
    int status = 0;
    QJsonObject body;
};

class StandIn : public ::testing::Test {
protected:
    // Tests that need arguments call startService() again, which replaces this first service.
    void SetUp() override { startService({}); }

    void startService(const QStringList &arguments)
    {
        // Ends the old process before the new one starts, so that the two never use the same data
        // file at once.
        service.reset();
        service = LocalService::start(arguments);
        ASSERT_TRUE(service);
        // Made anew with each service, because start() makes the certificates and reads the CA
        // again.
        transport = HttpTransport::live({service->ca()});
    }

    Answer call(const QByteArray &method, const QString &path, const char *token, const QByteArray &body = {})
    {
        // An empty body is sent as a request without a content type; otherwise it goes out as
        // JSON.
        HttpRequest request = body.isEmpty() ? service->request(method, path, token)
                                             : service->jsonRequest(method, path, token, body);
        const auto response = finish(transport->send(request))->value();
        return {response.status, QJsonDocument::fromJson(response.body).object()};
    }

    // Sends a complete note, so a refusal comes from the id or the user and not from a missing
    // field.
    Answer create(const char *token, const QString &id, const QString &title = QStringLiteral("Title"))
    {
        const QJsonObject note{{QStringLiteral("id"), id}, {QStringLiteral("color"), QStringLiteral("yellow")},
            {QStringLiteral("font"), QStringLiteral("system")}, {QStringLiteral("fontSize"), 14},
            {QStringLiteral("translucent"), false}, {QStringLiteral("title"), title}};
        return call("POST", QStringLiteral("/notes"), token, QJsonDocument(note).toJson());
    }

    std::unique_ptr<LocalService> service;
    std::unique_ptr<HttpTransport> transport;
};

// The service keeps the client's stamp as sent and does not hold on to the larger one.
TEST_F(StandIn, PatchStoresAndEchoesTheSentStampEvenAnOlderOne)
{
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n1")).status, 201);
    // The second stamp is far older than the first, yet it must be stored, as the list below shows
    // with 1,000.
    for (const qint64 stamp : {qint64(1'900'000'000'000), qint64(1'000)}) {
        const auto patched = call("PATCH", QStringLiteral("/notes/n1"), kAnaToken,
            QJsonDocument(QJsonObject{{QStringLiteral("color"), QStringLiteral("blue")}, {QStringLiteral("updatedAt"), stamp}}).toJson());
        ASSERT_EQ(patched.status, 200);
        EXPECT_EQ(patched.body.value(QStringLiteral("updatedAt")).toInteger(), stamp);
        EXPECT_EQ(patched.body.value(QStringLiteral("color")).toString(), QStringLiteral("blue"));
    }
    const auto listed = call("GET", QStringLiteral("/notes"), kAnaToken);
    EXPECT_EQ(listed.body[QStringLiteral("notes")][0][QStringLiteral("updatedAt")].toInteger(), 1'000);
}

// A repeated create by the same user is harmless, while the same id from another user is a
// conflict.
TEST_F(StandIn, CreatingAgainAnswersTheSameNoteAndAnotherUsersIdConflicts)
{
    const auto first = create(kAnaToken, QStringLiteral("n1"), QStringLiteral("First"));
    ASSERT_EQ(first.status, 201);
    const auto again = create(kAnaToken, QStringLiteral("n1"), QStringLiteral("Second"));
    EXPECT_EQ(again.status, 200);
    // Equal to the first answer as a whole, so the title "Second" was not taken over.
    EXPECT_EQ(again.body, first.body);
    const auto other = create(kBrunoToken, QStringLiteral("n1"));
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(other.body.value(QStringLiteral("code")).toString(), QStringLiteral("conflict"));
}

// A deleted id stays taken, even if the note never existed when the delete came, and even after a
// restart.
TEST_F(StandIn, ADeletedNoteIsNeverCreatedAgain)
{
    QTemporaryDir dir;
    const QStringList data{QStringLiteral("--data"), dir.filePath(QStringLiteral("data.json"))};
    startService(data);
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n1")).status, 201);
    ASSERT_EQ(call("DELETE", QStringLiteral("/notes/n1"), kAnaToken).status, 204);
    // A delete that overtakes its create finds nothing, and holds all the same.
    ASSERT_EQ(call("DELETE", QStringLiteral("/notes/n2"), kAnaToken).status, 404);
    // The next change writes the data file.
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n3")).status, 201);

    // Creates that arrive after the deletes, also after a restart.
    for (int run = 0; run < 2; ++run) {
        // The first run asks the service that saw the deletes. It ends with a restart on the same
        // file, so the second run asks one that knows them only from there.
        SCOPED_TRACE(run);
        for (const QString &id : {QStringLiteral("n1"), QStringLiteral("n2")}) {
            const auto late = create(kAnaToken, id);
            EXPECT_EQ(late.status, 409) << id.toStdString();
            EXPECT_EQ(late.body.value(QStringLiteral("code")).toString(), QStringLiteral("conflict"));
        }
        const auto listed = call("GET", QStringLiteral("/notes"), kAnaToken).body[QStringLiteral("notes")].toArray();
        // Just n3 is left: the refused creates must not have added anything.
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0][QStringLiteral("id")].toString(), QStringLiteral("n3"));
        startService(data);
    }
}

// To anyone else a note looks as if it did not exist: the answer is 404 and not a refusal that
// would confirm the id.
TEST_F(StandIn, AnotherUsersNoteIsNotFound)
{
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n1")).status, 201);
    const QByteArray patch = R"({"color":"pink","updatedAt":5})";
    // The bodies are well formed, so the 404 cannot come from a malformed request.
    for (const auto &[method, path, body] : std::initializer_list<std::tuple<QByteArray, QString, QByteArray>>{
             {"PATCH", QStringLiteral("/notes/n1"), patch}, {"DELETE", QStringLiteral("/notes/n1"), {}},
             {"POST", QStringLiteral("/notes/n1/viewed"), {}},
             {"PUT", QStringLiteral("/notes/n1/title"), R"({"title":"Mine"})"}}) {
        const auto answer = call(method, path, kBrunoToken, body);
        EXPECT_EQ(answer.status, 404) << method.constData() << " " << path.toStdString();
        EXPECT_EQ(answer.body.value(QStringLiteral("code")).toString(), QStringLiteral("not_found"));
    }
    EXPECT_TRUE(call("GET", QStringLiteral("/notes"), kBrunoToken).body[QStringLiteral("notes")].toArray().isEmpty());
}

TEST_F(StandIn, LayoutIsStoredAsSentAndMustNameItsNote)
{
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n1")).status, 201);
    const QJsonObject layout{{QStringLiteral("noteId"), QStringLiteral("n1")}, {QStringLiteral("x"), 12.5},
        {QStringLiteral("floating"), true}, {QStringLiteral("collapsed"), false}, {QStringLiteral("open"), true},
        {QStringLiteral("updatedAt"), 42}};
    const auto stored = call("PUT", QStringLiteral("/notes/n1/layout"), kAnaToken, QJsonDocument(layout).toJson());
    ASSERT_EQ(stored.status, 200);
    // Compared as a whole: the fraction in x must survive, and a field that was not sent, such as
    // y, must not appear.
    EXPECT_EQ(stored.body, layout);
    EXPECT_EQ(call("GET", QStringLiteral("/notes"), kAnaToken).body[QStringLiteral("notes")][0][QStringLiteral("layout")].toObject(), layout);

    // The path still says n1 while the body now names n2, which must be refused.
    QJsonObject foreign = layout;
    foreign.insert(QStringLiteral("noteId"), QStringLiteral("n2"));
    EXPECT_EQ(call("PUT", QStringLiteral("/notes/n1/layout"), kAnaToken, QJsonDocument(foreign).toJson()).status, 400);
    // x may be there without y, as above, but a layout without "open" is not accepted.
    QJsonObject incomplete = layout;
    incomplete.remove(QStringLiteral("open"));
    EXPECT_EQ(call("PUT", QStringLiteral("/notes/n1/layout"), kAnaToken, QJsonDocument(incomplete).toJson()).status, 400);
}

// A rename replaces the text of the first line but not what stands before it: "  [x] Old" becomes
// "  [x] New", with its indent and its done mark.
TEST_F(StandIn, RenameKeepsTheTaskMarkerOfTheFirstLine)
{
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n1"), QStringLiteral("  [x] Old")).status, 201);
    EXPECT_EQ(call("PUT", QStringLiteral("/notes/n1/title"), kAnaToken, R"({"title":"New"})").status, 204);
    EXPECT_EQ(call("GET", QStringLiteral("/notes"), kAnaToken).body[QStringLiteral("notes")][0][QStringLiteral("preview")].toString(),
        QStringLiteral("  [x] New"));
}

TEST_F(StandIn, InvitationsAreAddedOnceAndWithdrawnByAddress)
{
    ASSERT_EQ(create(kAnaToken, QStringLiteral("n1")).status, 201);
    const QByteArray invite = R"({"email":"carla@example.org"})";
    EXPECT_EQ(call("POST", QStringLiteral("/notes/n1/members"), kAnaToken, invite).status, 200);
    // The same address in capitals is no second invitation; the list keeps one entry in small
    // letters.
    const auto twice = call("POST", QStringLiteral("/notes/n1/members"), kAnaToken, R"({"email":"CARLA@example.org"})");
    EXPECT_EQ(twice.body.value(QStringLiteral("invites")).toArray(), QJsonArray{QStringLiteral("carla@example.org")});
    // Without an @ the text is not taken as an address.
    EXPECT_EQ(call("POST", QStringLiteral("/notes/n1/members"), kAnaToken, R"({"email":"nobody"})").status, 400);

    const auto withdrawn = call("DELETE", QStringLiteral("/notes/n1/members/carla@example.org"), kAnaToken);
    EXPECT_EQ(withdrawn.status, 200);
    EXPECT_TRUE(withdrawn.body.value(QStringLiteral("invites")).toArray().isEmpty());
    // This is the owner's own id, which cannot be removed this way.
    EXPECT_EQ(call("DELETE", QStringLiteral("/notes/n1/members/u-ana"), kAnaToken).status, 404);
}

TEST_F(StandIn, MalformedBodiesAreRefusedWithTheErrorBody)
{
    // In turn: no JSON at all, required fields missing, a font size that is not whole, and a text
    // where a boolean belongs.
    for (const QByteArray &body : {QByteArray("not json"), QByteArray(R"({"id":"n1"})"),
             QByteArray(R"({"id":"n1","color":"y","font":"f","fontSize":14.5,"translucent":false})"),
             QByteArray(R"({"id":"n1","color":"y","font":"f","fontSize":14,"translucent":"no"})")}) {
        const auto answer = call("POST", QStringLiteral("/notes"), kAnaToken, body);
        EXPECT_EQ(answer.status, 400) << body.toStdString();
        // All four share one code, and the message beside it must be there as text; its wording is
        // left open.
        EXPECT_EQ(answer.body.value(QStringLiteral("code")).toString(), QStringLiteral("invalid_body"));
        EXPECT_TRUE(answer.body.value(QStringLiteral("error")).isString());
    }
}

// Both a created and a deleted note must survive a restart as they were: one listed, the other
// gone.
TEST_F(StandIn, DataFileKeepsTheNotesAcrossRestarts)
{
    QTemporaryDir dir;
    const QStringList data{QStringLiteral("--data"), dir.filePath(QStringLiteral("data.json"))};
    startService(data);
    ASSERT_EQ(create(kAnaToken, QStringLiteral("kept")).status, 201);
    ASSERT_EQ(create(kAnaToken, QStringLiteral("gone")).status, 201);
    ASSERT_EQ(call("DELETE", QStringLiteral("/notes/gone"), kAnaToken).status, 204);

    // The new process gets the same path and nothing else from the old one, so what it lists comes
    // from the file.
    startService(data);
    const auto notes = call("GET", QStringLiteral("/notes"), kAnaToken).body[QStringLiteral("notes")].toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][QStringLiteral("id")].toString(), QStringLiteral("kept"));
}

} // namespace
} // namespace vx::e2e
