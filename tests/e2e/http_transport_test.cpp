/*
 * Sends real requests through HttpTransport::live() and checks which of them end in an answer and
 * which in a TransportError. Tests on the LiveHttpTransport fixture each start a LocalService,
 * whose injected faults make it refuse, drop or delay a request. There send() is for requests that
 * should be answered, whatever the status, and failureOf() for those that should fail. The
 * redirect tests use MiniHttpServer instead, because they need to read back the requests that each
 * server received.
 */
#include "local_service.h"
#include "mini_http_server.h"
#include "wait.h"

#include "platform/cancel.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Returns the kind of failure of a finished request. value() rethrows what ended it; an exception
// of another type is not caught and fails the test by itself.
template <typename T>
TransportError::Kind failureOf(const vx::test::Started<T> &started)
{
    try {
        started.value();
    } catch (const TransportError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "the request did not fail";
    // Only there because a value must be returned; the failure added above already marks the test
    // as failed, even if the caller expected NotHttp.
    return TransportError::Kind::NotHttp;
}

// A body that is not a JSON object gives an empty object, so a wrong body shows up as a failed
// comparison and not as a crash.
QJsonObject bodyOf(const HttpResponse &response)
{
    return QJsonDocument::fromJson(response.body).object();
}

class LiveHttpTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        ASSERT_TRUE(service);
        transport = HttpTransport::live({service->ca()});
    }

    // An error status such as 401 comes back as a normal response. A transport failure makes
    // value() throw, which fails the calling test.
    HttpResponse send(HttpRequest request)
    {
        const auto answered = finish(transport->send(std::move(request)));
        return answered->value();
    }

    std::unique_ptr<LocalService> service;
    // Declared after the service and so destroyed before it.
    std::unique_ptr<HttpTransport> transport;
};

TEST_F(LiveHttpTransport, TrustsTheServiceOnlyThroughTheExtraCertificate)
{
    EXPECT_EQ(send(service->request("GET", QStringLiteral("/me"), kAnaToken)).status, 200);

    // The same request has just succeeded, so the service is known to be up and the missing
    // certificate is the only difference. A failed TLS handshake yields no status, hence Offline.
    auto systemOnly = HttpTransport::live();
    const auto refused = finish(systemOnly->send(service->request("GET", QStringLiteral("/me"), kAnaToken)));
    EXPECT_EQ(failureOf(*refused), TransportError::Kind::Offline);
}

TEST_F(LiveHttpTransport, MeAnswersTheUserOfTheTokenAndRefusesAnyOtherWithTheErrorBody)
{
    const auto me = send(service->request("GET", QStringLiteral("/me"), kAnaToken));
    ASSERT_EQ(me.status, 200);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    // The whole object is compared, so an additional field would fail as well.
    EXPECT_EQ(bodyOf(me), (QJsonObject{{QStringLiteral("id"), QStringLiteral("u-ana")},
                              {QStringLiteral("email"), QStringLiteral("ana@e2e.localhost")},
                              {QStringLiteral("name"), QStringLiteral("Ana Souza")},
                              {QStringLiteral("avatarUrl"), QLatin1String(kAnaAvatar)}}));

    HttpRequest emptyToken = service->request("GET", QStringLiteral("/me"));
    emptyToken.setHeader("Authorization", "Bearer ");
    HttpRequest basic = service->request("GET", QStringLiteral("/me"));
    basic.setHeader("Authorization", "Basic e2e-token-ana");
    // Covers a request made without a token, an unknown token, "Bearer" with nothing after it and
    // the Basic scheme; all must get the same 401 and error code.
    for (const HttpRequest &refused : {service->request("GET", QStringLiteral("/me")),
             service->request("GET", QStringLiteral("/me"), "not-a-token"), emptyToken, basic}) {
        const auto answer = send(refused);
        EXPECT_EQ(answer.status, 401) << refused.header("Authorization").toStdString();
        const auto body = bodyOf(answer);
        EXPECT_EQ(body.value(QStringLiteral("code")).toString(), QStringLiteral("unauthorized"));
        EXPECT_TRUE(body.value(QStringLiteral("error")).isString());
    }
}

TEST_F(LiveHttpTransport, StreamsABodyFromAFile)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(R"({"id":"streamed-1","color":"green","font":"system","fontSize":14,"translucent":false,"title":"From disk"})");
    // Closing flushes the buffered text, so that the transport, which is given only the name,
    // finds the full body. The file itself stays on disk until the QTemporaryFile is destroyed at
    // the end of the test.
    file.close();
    HttpRequest create = service->request("POST", QStringLiteral("/notes"), kAnaToken);
    create.setHeader("Content-Type", "application/json");
    create.bodyFile = file.fileName();

    const auto created = send(create);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    // The preview repeats the title written to the file, which shows that the content arrived and
    // not just a request.
    EXPECT_EQ(bodyOf(created).value(QStringLiteral("preview")).toString(), QStringLiteral("From disk"));

    const auto listed = bodyOf(send(service->request("GET", QStringLiteral("/notes"), kAnaToken)));
    // Indexing a value that is not an array gives an undefined value, so an empty answer fails the
    // comparison without crashing.
    EXPECT_EQ(listed.value(QStringLiteral("notes"))[0][QStringLiteral("id")].toString(), QStringLiteral("streamed-1"));
}

TEST_F(LiveHttpTransport, UnreadableBodyFileFails)
{
    HttpRequest create = service->request("POST", QStringLiteral("/notes"), kAnaToken);
    create.bodyFile = QStringLiteral(VX_BINARY_DIR "/no-such-dir/body.json");
    // The failure lies on this side, with the file, and has a kind of its own apart from the
    // network failures.
    EXPECT_EQ(failureOf(*finish(transport->send(create))), TransportError::Kind::UnreadableBody);
}

TEST_F(LiveHttpTransport, InjectedStatusIsAnAnswerWithItsErrorBody)
{
    service->injectFault(R"({"status":503,"pathPrefix":"/me"})");
    const auto answer = send(service->request("GET", QStringLiteral("/me"), kAnaToken));
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(bodyOf(answer).value(QStringLiteral("code")).toString(), QStringLiteral("injected_fault"));
    // A fault injected without a count is used up by one request, so the same request now
    // succeeds.
    EXPECT_EQ(send(service->request("GET", QStringLiteral("/me"), kAnaToken)).status, 200);
}

TEST_F(LiveHttpTransport, InjectedStatusWithAMethodSparesTheOtherMethods)
{
    service->injectFault(R"({"status":400,"pathPrefix":"/notes","method":"post"})");
    // This GET matches the path but not the method, and it leaves the fault in place: the first
    // POST below still meets it with 400 and the second gets through with 201.
    EXPECT_EQ(send(service->request("GET", QStringLiteral("/notes"), kAnaToken)).status, 200);
    HttpRequest create = service->jsonRequest("POST", QStringLiteral("/notes"), kAnaToken,
        R"({"id":"refused-1","color":"yellow","font":"sans","fontSize":15,"translucent":false})");
    EXPECT_EQ(send(create).status, 400);
    EXPECT_EQ(send(create).status, 201);
}

TEST_F(LiveHttpTransport, DroppedConnectionIsOffline)
{
    // Qt sends an idempotent request again, a few times, on a fresh connection
    // when one closes without an answer, so every attempt is dropped.
    service->injectFault(R"({"drop":true,"count":10})");
    EXPECT_EQ(failureOf(*finish(transport->send(service->request("GET", QStringLiteral("/me"), kAnaToken)))),
        TransportError::Kind::Offline);
}

TEST_F(LiveHttpTransport, StalledAnswerRunsIntoTheIdleTimeOut)
{
    service->injectFault(R"({"delayMs":8000})");
    HttpRequest request = service->request("GET", QStringLiteral("/me"), kAnaToken);
    request.timeout = std::chrono::milliseconds(300);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failureOf(*finish(transport->send(request))), TransportError::Kind::TimedOut);
    // The bound lies between the 300 ms time-out and the 8000 ms delay: it leaves room for a slow
    // machine, yet waiting for the delayed answer would exceed it.
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST_F(LiveHttpTransport, CancellingARequestInFlightEndsIt)
{
    service->injectFault(R"({"delayMs":8000})");
    CancelSource source;
    auto started = vx::test::start(transport->send(service->request("GET", QStringLiteral("/me"), kAnaToken), source.token()));
    // The service holds its answer back for eight seconds, so the request is surely still open
    // when it is cancelled.
    EXPECT_FALSE(started->done());
    source.cancel();
    // Nothing waits between cancel() and this check, so the request has to be finished by the time
    // cancel() returns.
    ASSERT_TRUE(started->done());
    EXPECT_EQ(failureOf(*started), TransportError::Kind::Cancelled);
}

TEST_F(LiveHttpTransport, ResetKeepsTheTransportUsable)
{
    EXPECT_EQ(send(service->request("GET", QStringLiteral("/me"), kAnaToken)).status, 200);
    // No request is in flight here; the point is that the same transport object can send again
    // afterwards, now for another user.
    transport->reset();
    EXPECT_EQ(send(service->request("GET", QStringLiteral("/me"), kBrunoToken)).status, 200);
}

// Redirects, against small plain-HTTP servers on two loopback ports.

HttpRequest authorised(const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    request.setHeader("Authorization", "Bearer secret");
    return request;
}

TEST(LiveHttpTransportRedirects, AuthorizationFollowsOnlyWithinTheSameOrigin)
{
    MiniHttpServer other([](const MiniHttpServer::Request &) { return MiniHttpServer::response(200); });
    // The handler refers to the other server, which is declared first and therefore outlives this
    // one.
    MiniHttpServer origin([&other](const MiniHttpServer::Request &request) {
        if (request.target == "/away") {
            // An absolute address on the other server's port. A different port is a different
            // origin, even on the same host.
            return MiniHttpServer::response(302, {{"Location", other.url(QStringLiteral("/landed")).toEncoded()}});
        }
        if (request.target == "/here") {
            // A relative address, which stays on this server and so within the origin.
            return MiniHttpServer::response(307, {{"Location", "/landed"}});
        }
        return MiniHttpServer::response(200);
    });
    ASSERT_TRUE(origin.isListening() && other.isListening());
    auto transport = HttpTransport::live();

    EXPECT_EQ(finish(transport->send(authorised(origin.url(QStringLiteral("/here")))))->value().status, 200);
    // Two requests are expected, "/here" and then "/landed", and the second must still carry the
    // header.
    ASSERT_EQ(origin.requests().size(), 2);
    EXPECT_EQ(origin.requests()[1].target, "/landed");
    EXPECT_EQ(origin.requests()[1].header("Authorization"), "Bearer secret");

    EXPECT_EQ(finish(transport->send(authorised(origin.url(QStringLiteral("/away")))))->value().status, 200);
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_EQ(other.requests()[0].target, "/landed");
    EXPECT_TRUE(other.requests()[0].header("Authorization").isEmpty());
}

TEST(LiveHttpTransportRedirects, EndlessRedirectsStopAfterTenAndAnswerTheLastRedirect)
{
    MiniHttpServer loop([](const MiniHttpServer::Request &) {
        return MiniHttpServer::response(302, {{"Location", "/again"}});
    });
    auto transport = HttpTransport::live();
    const auto answer = finish(transport->send(authorised(loop.url(QStringLiteral("/start")))))->value();
    EXPECT_EQ(answer.status, 302);
    // The first request and ten followed redirects make 11. The eleventh answer is a redirect too,
    // and it is returned as it is instead of becoming an error.
    EXPECT_EQ(loop.requests().size(), 11);
}

} // namespace
} // namespace vx::e2e
