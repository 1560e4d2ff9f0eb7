/*
 * Follows an approval request from the service to a desktop notification and back, and checks the
 * service's rules for decisions. In the first test an event from the socket goes to the store,
 * which announces the request to the notifier; the button pressed there leads through an owner
 * check to a decision sent to the service. The notification server and the polkit authority are
 * fakes on a private bus. The other two tests leave the desktop out and cover refused decisions
 * and a restart.
 */
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "assistant/approval_notifier.h"
#include "assistant/approvals_store.h"
#include "platform/clock.h"
#include "platform/owner_auth.h"
#include "platform/spawn.h"
#include "platform/logging.h"
#include "platform/websocket_transport.h"
#include "service/user_socket.h"
#include "support/fake_notification_server.h"
#include "support/fake_polkit_authority.h"
#include "support/private_bus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

struct Answer {
    int status = 0;
    QJsonValue body;
};

// A request to the stand-in, its status and JSON answer.
Answer ask(const LocalService &service, HttpRequest request)
{
    auto transport = HttpTransport::live({service.ca()});
    const HttpResponse response = finish(transport->send(std::move(request)))->value();
    // QJsonDocument wants an array or object at the top, so the body is wrapped in brackets and
    // its first element taken. An empty body becomes "[]" and yields an undefined value instead of
    // an error.
    return {response.status, QJsonDocument::fromJson("[" + response.body + "]").array().at(0)};
}

// Creates a request that belongs to Ana and returns the id the service gave it. A wrong status is
// a non-fatal failure, because gtest's fatal assertions cannot be used in a function that returns
// a value.
QString seed(const LocalService &service, const QString &kind, const QString &text)
{
    const QJsonObject request{{"userId", kAnaId}, {"kind", kind}, {"noteId", "n-deploy"}, {"text", text}};
    const Answer answer = ask(service, service.jsonRequest("POST", "/__admin/approvals", nullptr,
                                                           QJsonDocument(request).toJson(QJsonDocument::Compact)));
    EXPECT_EQ(answer.status, 201);
    return answer.body.toObject().value("id").toString();
}

// Reads the decisions as the service recorded them, which shows that an answer really arrived
// there.
QJsonArray decisions(const LocalService &service)
{
    return ask(service, service.request("GET", "/__admin/approvals/decisions")).body.toArray();
}

TEST(ApprovalsEndToEnd, ASeededRequestIsNotifiedAndApprovedFromItsNotification)
{
    test::PrivateBus bus;
    if (!bus.start()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    test::FakeNotificationServer desktop;
    // Both fakes are serving before the application's side is built, each on its own connection to
    // the private bus.
    ASSERT_TRUE(desktop.serve(bus.connect("notification-server")));
    test::FakePolkitAuthority authority;
    ASSERT_TRUE(authority.serve(bus.connect("polkit-authority")));
    const QDBusConnection client = bus.connect("application");

    auto service = LocalService::start();
    auto api = clientFor(*service, QString::fromLatin1(kAnaToken));
    auto auth = std::make_shared<PolkitOwnerAuth>(client, PolkitOwnerAuth::Subject::ofThisProcess());
    ApprovalsStore store(api, std::make_shared<ApprovalGate>(auth));
    ApprovalNotifier notifier(DesktopNotifications::overBus(client));
    notifier.install();
    store.onArrived = [&notifier](const AgentApproval &approval) { notifier.post(approval); };
    std::optional<ApprovalOutcome> outcome;
    // The notifier's callback is a plain function, so the waiting part runs as a spawned
    // coroutine. `id` is copied into it because the reference is only certain to be valid during
    // the callback. The notification is withdrawn only on `done`; after another outcome it stays
    // on the desktop.
    notifier.onDecision = [&](const QString &id, bool approve) {
        spawn(lcApprovals(), "decide", [&, id, approve]() -> QCoro::Task<> {
            outcome = co_await store.decide(id, approve);
            if (outcome == ApprovalOutcome::done) {
                notifier.withdraw({id});
            }
        });
    };

    UserSocket socket(std::shared_ptr<WebSocketTransport>(WebSocketTransport::live({service->ca()})), Clock::live(),
                      [] { return std::optional<QString>(kAnaToken); },
                      [url = service->webSocketUrl("/me/ws")] { return url; });
    socket.onEvent = [&store](const NoteEvent &event) { store.apply(event); };
    socket.start();
    // The request is seeded only once the socket is connected, so that it has to arrive as a live
    // event.
    ASSERT_TRUE(waitUntil([&] { return socket.state() == UserSocket::State::connected; }));

    const QString id = seed(*service, "command", "make deploy");
    ASSERT_TRUE(waitUntil([&] { return desktop.notified.size() == 1; })) << "the request was not notified";
    const test::FakeNotificationServer::Notified shown = desktop.notified.front();
    EXPECT_EQ(shown.summary, "O Tolvar pede aprovação");
    EXPECT_EQ(shown.body, "make deploy");
    EXPECT_EQ(shown.actions, (QStringList{"tolvar-approve", "Aprovar", "tolvar-deny", "Negar"}));
    ASSERT_EQ(store.pending().size(), 1);

    desktop.invoke(shown.id, "tolvar-approve");
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome, ApprovalOutcome::done);
    // The outcome is set after decide() has finished, so the owner check must have happened by now
    // and needs no further wait. Exactly one check is expected for one decision.
    ASSERT_EQ(authority.checks.size(), 1u);
    EXPECT_EQ(authority.checks.front().action, "dev.tarno.vellumix.approve-request");
    EXPECT_EQ(decisions(*service), QJsonArray({QJsonObject{{"id", id}, {"decision", "approve"}}}));
    EXPECT_TRUE(store.pending().isEmpty());
    // Withdrawing follows the setting of `outcome` and travels over the bus, so the closing has to
    // be waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !desktop.closed.empty(); }));
    EXPECT_EQ(desktop.closed, std::vector<uint>{shown.id});
    // The decision's own event reloads an empty list and announces nothing.
    EXPECT_TRUE(waitUntil([&] { return store.pending().isEmpty(); }));
    EXPECT_EQ(desktop.notified.size(), 1u);
    socket.stop();
}

TEST(ApprovalsEndToEnd, TheServiceAnswersDecisionsAsItsContractSays)
{
    auto service = LocalService::start();
    const QString id = seed(*service, "spec", "a spec");
    const auto decide = [&](const QString &which, const QByteArray &body) {
        return ask(*service, service->jsonRequest("POST", "/agent/approvals/" + which, kAnaToken, body)).status;
    };
    // A malformed decision is refused without using up the request: the same id is still accepted
    // further down.
    EXPECT_EQ(decide(id, R"({"decision":"maybe"})"), 400);
    EXPECT_EQ(decide(id, R"({})"), 400);
    EXPECT_EQ(decide("unknown", R"({"decision":"deny"})"), 404);
    // Bruno cannot decide Ana's request.
    EXPECT_EQ(ask(*service, service->jsonRequest("POST", "/agent/approvals/" + id, kBrunoToken,
                                                 R"({"decision":"deny"})"))
                  .status,
              404);
    EXPECT_EQ(decide(id, R"({"decision":"deny"})"), 204);
    // Once decided, a request is no longer found, so repeating the same answer gives 404. The
    // record below holds a single entry, which shows that none of the refused attempts was stored.
    EXPECT_EQ(decide(id, R"({"decision":"deny"})"), 404);
    EXPECT_EQ(decisions(*service), QJsonArray({QJsonObject{{"id", id}, {"decision", "deny"}}}));
}

TEST(ApprovalsEndToEnd, RequestsAndDecisionsOutliveARestartWithTheDataFile)
{
    QTemporaryDir dir;
    auto service = LocalService::start({QStringLiteral("--data"), dir.filePath(QStringLiteral("data.json"))});
    // One request is decided and one left waiting, so that the restart is tested for both the open
    // list and the record of decisions.
    const QString decided = seed(*service, "command", "ls");
    const QString waiting = seed(*service, "spec", "a spec");
    auto api = clientFor(*service, QString::fromLatin1(kAnaToken));
    awaited(api->decideApproval(decided, true));

    service->stop();
    ASSERT_TRUE(service->restart());
    const QList<AgentApproval> pending = awaited(api->approvals());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.front().id, waiting);
    EXPECT_EQ(pending.front().kind, AgentApproval::Kind::spec);
    EXPECT_TRUE(awaited(clientFor(*service, QString::fromLatin1(kBrunoToken))->approvals()).isEmpty());
    EXPECT_EQ(decisions(*service), QJsonArray({QJsonObject{{"id", decided}, {"decision", "approve"}}}));
}

} // namespace
} // namespace vx::e2e
