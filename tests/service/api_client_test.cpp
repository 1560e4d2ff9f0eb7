/*
 * Drives the API client over a fake transport and checks both what it sends and how it turns
 * answers into errors. Tests queue the answers first and make the calls in the same order, then
 * look at the recorded requests, the resulting error or the number of calls to the unauthorized
 * hook. The token and the languages reach the client through callbacks, so a test can change them
 * between requests. The error texts are tested on their own, without a client.
 */
#include "service/api_client.h"

#include "support/fake_http_transport.h"
#include "support/api_failure.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vx;
using vx::test::FakeHttpTransport;
using vx::test::failureOf;

namespace {

// A minimal record for the typed send. Its required "id" lets the failure table produce a 2xx
// answer that is valid JSON but cannot be decoded.
struct Item {
    QString id;
    static Item fromJson(const QJsonObject &object) { return {json::required<QString>(object, "id")}; }
};

// Members are initialized in declaration order, and the client's initializer reads transport and
// build, so both must stay above it. Its callbacks capture this, so they see the current token and
// languages.
struct ClientFixture : ::testing::Test {
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::optional<QString> token = QStringLiteral("tok");
    QStringList languages{"pt-PT"};
    QString build = QStringLiteral("77");
    APIClient client{transport, [this] { return token; },
                     APIClient::Config{QUrl("https://api.vellumix.test/v1"), build, [this] { return languages; }}};
    int unauthorizedCalls = 0;

    ClientFixture()
    {
        client.onUnauthorized = [this] { ++unauthorizedCalls; };
    }

};

} // namespace

TEST_F(ClientFixture, HeaderTable)
{
    struct Case {
        std::optional<QString> token;
        QStringList languages;
        QString build;
        QByteArray authorization;
        QByteArray locale;
    };
    // "pt-PT" gives the locale "pt-BR", while French followed by English, or no language at all,
    // gives "en". An empty token is still a token and sends "Bearer " with nothing behind it; only
    // a missing one leaves the header out.
    const Case cases[] = {
        {QStringLiteral("abc"), {"pt-PT"}, "77", "Bearer abc", "pt-BR"},
        {QString(""), {"fr-FR", "en-GB"}, "77", "Bearer ", "en"},
        {std::nullopt, {}, "0", "", "en"},
    };
    for (const Case &c : cases) {
        token = c.token;
        languages = c.languages;
        // Each row needs its own client because the build is handed over at construction.
        APIClient stamped(transport, [&] { return token; },
                          APIClient::Config{QUrl("https://api.vellumix.test"), c.build, [&] { return languages; }});
        const HttpRequest request = stamped.request("GET", "me");
        EXPECT_EQ(request.header("Authorization"), c.authorization);
        // header() gives an empty value for the row without a token, which alone would not tell an
        // absent header from an empty one, so the header list itself is searched.
        EXPECT_EQ(request.headers.contains(std::pair<QByteArray, QByteArray>("Authorization", c.authorization)),
                  c.token.has_value());
        EXPECT_EQ(request.header("X-Vellumix-Locale"), c.locale);
        EXPECT_EQ(request.header("X-Vellumix-Build"), c.build.toUtf8());
        EXPECT_EQ(request.header("X-Vellumix-Client"), "app");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_TRUE(request.header("Content-Type").isEmpty());
        EXPECT_EQ(request.timeout, std::chrono::milliseconds(60000));
    }
}

TEST_F(ClientFixture, ContentTypeOnlyWithABody)
{
    // The answers are used in queue order: the POST gets the decodable object, the DELETE the 204.
    transport->enqueue(FakeHttpTransport::json(200, QJsonObject{{"id", "n1"}}));
    transport->enqueue(FakeHttpTransport::response(204));
    test::start(client.send<Item>("POST", "notes", QJsonObject{{"id", "n1"}}))->value();
    test::start(client.sendEmpty("DELETE", APIPath("notes").id("n1")))->value();
    EXPECT_EQ(transport->requests().at(0).header("Content-Type"), "application/json");
    EXPECT_EQ(transport->requests().at(0).body, R"({"id":"n1"})");
    EXPECT_TRUE(transport->requests().at(1).header("Content-Type").isEmpty());
    // Checked apart from the bytes, because an empty body and no body would look alike there.
    EXPECT_FALSE(transport->requests().at(1).hasBody);
    EXPECT_EQ(transport->requests().at(1).url.toString(), "https://api.vellumix.test/v1/notes/n1");
}

TEST_F(ClientFixture, FailureTable)
{
    struct Case {
        const char *name;
        FakeHttpTransport::Outcome outcome;
        APIError expected;
    };
    // A transport failure, time-out or cancellation counts as offline, while a reply that is not
    // HTTP or a 2xx that cannot be decoded is an invalid response. A 401 becomes unauthorized and
    // loses the code and message of its body. Other statuses keep the body's code and message, but
    // without a text code they fall back to "http_" plus the status: a 409 with the number 3 as
    // its code gives "http_409" and an empty message. Retry-After is trimmed and read as seconds,
    // so " 12 " gives 12 s; a date sets no wait.
    const Case cases[] = {
        {"transport failure", FakeHttpTransport::failure(), APIError::offline()},
        {"time-out", FakeHttpTransport::failure(TransportError::Kind::TimedOut), APIError::offline()},
        {"cancelled", FakeHttpTransport::failure(TransportError::Kind::Cancelled), APIError::offline()},
        {"not http", FakeHttpTransport::failure(TransportError::Kind::NotHttp), APIError::invalidResponse()},
        {"401", FakeHttpTransport::errorBody(401, "expired", "token expired"), APIError::unauthorized()},
        {"403 with body", FakeHttpTransport::errorBody(403, "forbidden", "sem acesso"),
         APIError::server(403, "forbidden", "sem acesso")},
        {"404 with body", FakeHttpTransport::errorBody(404, "not_found", "nota não encontrada"),
         APIError::server(404, "not_found", "nota não encontrada")},
        {"500 html", FakeHttpTransport::response(500, "<html>oops</html>"), APIError::server(500, "http_500", "")},
        {"error body missing code", FakeHttpTransport::json(409, QJsonObject{{"error", "x"}}),
         APIError::server(409, "http_409", "")},
        {"error body with a number code", FakeHttpTransport::json(409, QJsonObject{{"error", "x"}, {"code", 3}}),
         APIError::server(409, "http_409", "")},
        {"429 waiting in seconds", FakeHttpTransport::response(429, "", {{"Retry-After", " 12 "}}),
         APIError::server(429, "http_429", "").withRetryAfter(std::chrono::seconds(12))},
        {"503 waiting until a date", FakeHttpTransport::response(503, "", {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}),
         APIError::server(503, "http_503", "")},
        {"2xx empty body", FakeHttpTransport::response(200), APIError::invalidResponse()},
        {"2xx undecodable", FakeHttpTransport::json(200, QJsonObject{{"other", 1}}), APIError::invalidResponse()},
        {"2xx not json", FakeHttpTransport::response(200, "hello"), APIError::invalidResponse()},
    };
    for (const Case &c : cases) {
        transport->enqueue(c.outcome);
        EXPECT_EQ(failureOf(client.send<Item>("GET", "notes")), c.expected) << c.name;
    }
    // The counter runs over the whole table, so 1 means that the 401 row alone called the hook.
    EXPECT_EQ(unauthorizedCalls, 1);
}

TEST_F(ClientFixture, SendEmptyIgnoresTheBodyOfA2xx)
{
    transport->enqueue(FakeHttpTransport::response(204));
    // A typed send would fail on this body; sendEmpty looks at the status and succeeds.
    transport->enqueue(FakeHttpTransport::response(200, "not json"));
    EXPECT_EQ(test::start(client.sendEmpty("POST", "auth/logout"))->error(), nullptr);
    EXPECT_EQ(test::start(client.sendEmpty("POST", "auth/logout"))->error(), nullptr);
}

TEST_F(ClientFixture, UnauthorizedUploadCallsTheHookOnceAnd403DoesNot)
{
    transport->enqueue(FakeHttpTransport::errorBody(401, "expired", "x"));
    transport->enqueue(FakeHttpTransport::errorBody(403, "forbidden", "x"));
    HttpRequest upload = client.request("PUT", APIPath("images").segments("u1/photo.png"));
    upload.setBody("bytes");
    // The same prepared request is performed twice and meets the 401 first, then the 403, which
    // must leave the counter at 1.
    EXPECT_EQ(failureOf(client.perform(upload)), APIError::unauthorized());
    EXPECT_EQ(unauthorizedCalls, 1);
    EXPECT_EQ(failureOf(client.perform(upload)), APIError::server(403, "forbidden", "x"));
    EXPECT_EQ(unauthorizedCalls, 1);
}

TEST_F(ClientFixture, HostileIdsNeverChangeThePathsShape)
{
    struct Case {
        QString id;
        QString encodedPath;
    };
    // An id has to stay one path segment: "a/b" becomes a%2Fb and not two segments, and "?x" must
    // not open a query. "%" is escaped as well, so an id cannot bring its own escapes. Three dots
    // have no special meaning in a URL path and pass unchanged.
    const Case cases[] = {
        {"a/b", "/v1/notes/a%2Fb/layout"},
        {"?x", "/v1/notes/%3Fx/layout"},
        {"#frag", "/v1/notes/%23frag/layout"},
        {"%", "/v1/notes/%25/layout"},
        {"with space", "/v1/notes/with%20space/layout"},
        {QString::fromUtf8("ação"), "/v1/notes/a%C3%A7%C3%A3o/layout"},
        {"...", "/v1/notes/.../layout"},
    };
    for (const Case &c : cases) {
        const HttpRequest request = client.request("PUT", APIPath("notes").id(c.id).fixed("layout"));
        EXPECT_EQ(request.url.path(QUrl::FullyEncoded), c.encodedPath) << c.id.toStdString();
        EXPECT_TRUE(request.url.query().isEmpty());
        EXPECT_TRUE(request.url.fragment().isEmpty());
    }
}

TEST_F(ClientFixture, DotSegmentsAndEmptyIdsAreRefusedWithoutARequest)
{
    // URL resolution would remove "." and let ".." climb out of "notes", and an empty id would
    // leave no segment to name a note. The client reports these as a server error with status 400
    // although nothing was sent.
    for (const QString &id : {QString(".."), QString("."), QString()}) {
        EXPECT_EQ(failureOf(client.send<Item>("GET", APIPath("notes").id(id))).kind(), APIError::Kind::Server);
        EXPECT_EQ(failureOf(client.sendEmpty("DELETE", APIPath("notes").id(id))).status(), 400);
    }
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(ClientFixture, QueryItemsAreEncoded)
{
    const HttpRequest request = client.request("GET", "tasks", {{"notes", "a,b"}, {"q", "x&y=z #"}});
    // Separators inside a value are escaped, so the "&" and "=" of "x&y=z #" cannot start another
    // parameter.
    EXPECT_EQ(request.url.query(QUrl::FullyEncoded), "notes=a%2Cb&q=x%26y%3Dz%20%23");
}

TEST_F(ClientFixture, ResetConnectionsResetsTheTransport)
{
    test::start(client.resetConnections());
    EXPECT_EQ(transport->resetCount(), 1);
}

TEST(APIErrorText, SentenceTable)
{
    struct Case {
        QString message;
        QString sentence;
    };
    // The first letter is capitalized and a full stop is added unless the message already ends in
    // one. Upper-casing can lengthen the text: "ß" becomes "SS".
    const Case cases[] = {
        {"", ""},
        {"nota não encontrada", "Nota não encontrada."},
        {"já terminou.", "Já terminou."},
        {"pronto!", "Pronto!."},
        {"isso?", "Isso?."},
        {QString::fromUtf8("ßtraße"), QString::fromUtf8("SStraße.")},
        {"A", "A."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(APIError::sentence(c.message), c.sentence) << c.message.toStdString();
    }
}

TEST(APIErrorText, UserMessages)
{
    EXPECT_EQ(APIError::unauthorized().userMessage(), QString::fromUtf8("Sua sessão expirou. Entre de novo."));
    EXPECT_EQ(APIError::offline().userMessage(), QString::fromUtf8("Sem conexão com o servidor."));
    EXPECT_EQ(APIError::invalidResponse().userMessage(), QString::fromUtf8("Resposta inesperada do servidor."));
    // Without a message the user sees a general sentence; with one, as in the next check, the
    // message itself is shown as a sentence.
    EXPECT_EQ(APIError::server(500, "http_500", "").userMessage(), QString::fromUtf8("O servidor recusou o pedido."));
    EXPECT_EQ(APIError::server(404, "nf", "nota sumiu").userMessage(), QString::fromUtf8("Nota sumiu."));
    // Equality covers the status and the code: a difference in either one is enough to make two
    // errors unequal.
    EXPECT_NE(APIError::server(404, "a", "m"), APIError::server(404, "b", "m"));
    EXPECT_NE(APIError::server(404, "a", "m"), APIError::server(405, "a", "m"));
    EXPECT_EQ(APIError::server(404, "a", "m"), APIError::server(404, "a", "m"));
}

TEST_F(ClientFixture, BodyWithANonFiniteNumberIsRefusedWithoutSending)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no NaN or infinity and Qt writes them as null, so an unchecked body would silently
    // lose the number. The values sit at the top level, in a nested object and in an array, to
    // show that the check goes down the whole body.
    const QJsonObject bodies[] = {
        QJsonObject{{"noteId", "n1"}, {"x", nan}},
        QJsonObject{{"layout", QJsonObject{{"w", inf}}}},
        QJsonObject{{"points", QJsonArray{1.0, -inf}}},
    };
    for (const QJsonObject &body : bodies) {
        // The client makes this error itself, in the same shape as a server's refusal, so callers
        // handle both alike.
        EXPECT_EQ(failureOf(client.sendObject("PUT", APIPath("notes").id("n1").fixed("layout"), body)),
                  APIError::server(400, "invalid_body", ""));
        EXPECT_EQ(failureOf(client.sendEmpty("POST", APIPath("notes").id("n1").fixed("canvas"), body)).code(),
                  "invalid_body");
    }
    EXPECT_EQ(transport->requestCount(), 0u);
}
