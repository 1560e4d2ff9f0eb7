/*
 * Runs ApprovalsStore through a real APIClient over a fake transport that answers every GET with
 * `listed` and every POST according to `decisionStatus`. A load replaces the pending list and
 * announces, through onArrived, the ids not met since the last reset. A decision takes the request
 * off the list and is posted, after the owner's check when it approves; if the service refuses it,
 * a reload puts the request back. Holding the transport keeps answers waiting, so tests can look
 * at the state in between.
 */
#include "assistant/approvals_store.h"

#include "service/api_client.h"
#include "support/fake_http_transport.h"
#include "support/fake_polkit_authority.h"
#include "support/log_capture.h"
#include "support/private_bus.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeHttpTransport;
using test::start;

// The owner's check as a script: answers `consent` and counts the questions.
class ScriptedOwner final : public OwnerAuthenticating {
public:
    bool consent = true;
    QStringList reasons;
    // The reason is taken by value, so it lives in the coroutine's frame whatever the caller does
    // with its own string. Nothing here suspends, so a decision can finish within the call that
    // starts it.
    QCoro::Task<OwnerCheck> evaluate(QString reason) override
    {
        reasons.append(reason);
        co_return consent ? OwnerCheck::confirmed : OwnerCheck::declined;
    }
};

QJsonObject request(const QString &id, const QString &text = QStringLiteral("rm -rf build"),
                    const QString &kind = QStringLiteral("command"))
{
    return QJsonObject{{"id", id}, {"kind", kind}, {"noteId", "n1"}, {"text", text}, {"createdAt", 1}};
}

// The service's pending list, answered to every GET; decisions answer
// `decisionStatus`.
struct ApprovalsStoreTest : ::testing::Test {
    std::shared_ptr<FakeHttpTransport> service = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<ScriptedOwner> owner = std::make_shared<ScriptedOwner>();
    std::shared_ptr<APIClient> api;
    std::unique_ptr<ApprovalsStore> store;
    // Not cleared by fresh(): it keeps what the test last assigned. The handler reads it at each
    // GET, so a new list takes effect at the next load.
    QJsonArray listed;
    int decisionStatus = 204;
    QStringList arrived;

    void SetUp() override { fresh(); }

    // Everything new: no request sent, no question asked.
    void fresh()
    {
        // The parts are rebuilt in order of use. A new service without a new client and store
        // would leave the store talking to the old one, and the counts would stay at zero.
        service = std::make_shared<FakeHttpTransport>();
        owner = std::make_shared<ScriptedOwner>();
        arrived.clear();
        decisionStatus = 204;
        service->setHandler([this](const HttpRequest &sent) -> FakeHttpTransport::Outcome {
            if (sent.method == "GET") {
                return FakeHttpTransport::json(200, QJsonObject{{"approvals", listed}});
            }
            // The message is given in lower case and without a full stop; the store is expected to
            // report it as the sentence "O executor está ocupado."
            if (decisionStatus != 204) {
                return FakeHttpTransport::errorBody(decisionStatus, "busy", "o executor está ocupado");
            }
            return FakeHttpTransport::response(204);
        });
        APIClient::Config config{QUrl("https://service.test/v1/"), "1", [] { return QStringList{"pt-BR"}; }};
        api = std::make_shared<APIClient>(service, [] { return std::optional<QString>("tok"); }, config);
        store = std::make_unique<ApprovalsStore>(api, std::make_shared<ApprovalGate>(owner));
        // Belongs to this one store. A test that replaces the store without setting it again gets
        // nothing in `arrived`.
        store->onArrived = [this](const AgentApproval &approval) { arrived.append(approval.id); };
    }

    QStringList pendingIds() const
    {
        QStringList ids;
        for (const AgentApproval &approval : store->pending()) {
            ids.append(approval.id);
        }
        return ids;
    }

    void load()
    {
        auto started = start(store->load());
        // Holds only while the transport is not holding: the answer then arrives inside start(). A
        // test that wants held answers must turn holding on after this call.
        ASSERT_TRUE(started->done());
    }

    ApprovalOutcome decide(const QString &id, bool approve)
    {
        auto started = start(store->decide(id, approve));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(started->done());
        return started->value();
    }

    // Counts decisions alone; the GETs among the requests are loads and reloads.
    int decisionsSent() const
    {
        int count = 0;
        for (const HttpRequest &sent : service->requests()) {
            count += sent.method == "POST" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ApprovalsStoreTest, AnnouncesEachRequestOnceAcrossReloads)
{
    listed = {request("a"), request("b")};
    load();
    EXPECT_EQ(pendingIds(), (QStringList{"a", "b"}));
    EXPECT_EQ(arrived, (QStringList{"a", "b"}));

    load();
    listed = {request("b")};
    load();
    // "a" left and comes back with a new one: only the new one is announced.
    listed = {request("a"), request("c"), request("b")};
    load();
    // The order is the service's, not that of arrival: "c" is the newest but stands second, as it
    // was listed.
    EXPECT_EQ(pendingIds(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(arrived, (QStringList{"a", "b", "c"}));

    listed = {};
    load();
    EXPECT_TRUE(store->pending().isEmpty());
    EXPECT_EQ(arrived.size(), 3);

    // After a reset (sign-out) everything is announced again.
    store->reset();
    listed = {request("a")};
    load();
    EXPECT_EQ(arrived.last(), "a");
    EXPECT_EQ(arrived.size(), 4);
}

TEST_F(ApprovalsStoreTest, OneUnreadableRequestRejectsTheWholeAnswer)
{
    // A good load comes first, so there is a list that the rejected answers below could wrongly
    // replace.
    listed = {request("a")};
    load();
    QJsonObject noCreatedAt = request("c");
    noCreatedAt.remove("createdAt");
    const std::vector<std::pair<const char *, QJsonObject>> cases{
        {"unknown kind", request("b", "ok", "script")},
        {"no createdAt", noCreatedAt},
    };
    for (const auto &[name, bad] : cases) {
        SCOPED_TRACE(name);
        // "z" is readable and new, yet it must be neither listed nor announced, because the entry
        // after it spoils the whole answer.
        listed = {request("a"), request("z"), bad};
        test::LogCapture log;
        load();
        EXPECT_EQ(pendingIds(), QStringList{"a"});
        EXPECT_EQ(arrived, QStringList{"a"});
        EXPECT_TRUE(log.contains("dev.tarno.vellumix.approvals: aprovações: Resposta inesperada do servidor."))
            << log.lines().join('\n').toStdString();
    }
}

TEST_F(ApprovalsStoreTest, BurstEventsReloadOneAfterAnother)
{
    listed = {request("a")};
    // Must come before the first event, or that reload would be answered at once and the later
    // ones would have nothing to overlap.
    service->setHolding(true);
    const NoteEvent approvals{NoteEvent::Approvals{}};
    for (int i = 0; i < 3; ++i) {
        store->apply(approvals);
    }
    // Other events start nothing.
    store->apply(NoteEvent{NoteEvent::Tasks{{"n1"}}});
    for (std::size_t released = 0; released < 3; ++released) {
        // Each release lets one reload finish and the next one start. The total therefore goes 1,
        // 2, 3 while the number held stays at one, and after the third release nothing is left.
        ASSERT_EQ(service->heldCount(), 1u) << "reload " << released << " overlaps another";
        EXPECT_EQ(service->requestCount(), released + 1);
        service->release();
    }
    EXPECT_EQ(service->heldCount(), 0u);
    EXPECT_EQ(service->requestCount(), 3u);
    EXPECT_EQ(arrived, QStringList{"a"});
}

TEST_F(ApprovalsStoreTest, AResetDropsTheReloadInFlight)
{
    listed = {request("a")};
    service->setHolding(true);
    store->apply(NoteEvent{NoteEvent::Approvals{}});
    // This second reload waits behind the first. reset() must drop it as well, which is why the
    // request count stays at 1 after everything is released.
    store->apply(NoteEvent{NoteEvent::Approvals{}});
    ASSERT_EQ(service->heldCount(), 1u);
    store->reset();
    service->releaseAll();
    EXPECT_TRUE(store->pending().isEmpty());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(service->requestCount(), 1u);
}

TEST_F(ApprovalsStoreTest, DecidingByIdAnswersWhatBecameOfIt)
{
    struct Case {
        const char *name;
        QJsonArray listed;
        bool approve;
        bool consent;
        int status;
        ApprovalOutcome outcome;
        // `checks` counts the questions put to the owner and `sent` the POSTs, so a row shows how
        // far the decision got before it stopped.
        int checks;
        int sent;
        QStringList pendingAfter;
        // Empty when there is nothing to explain: an owner who says no already knows why the
        // request is still waiting.
        std::optional<QString> failure;
    };
    const QJsonArray one{request("a")};
    // A request of nothing but white space stays listed but cannot be decided either way; both
    // answers give notPending with no question and no POST.
    const QJsonArray blank{request("a", " \n\t\r\n ")};
    // In "service refuses" the owner is asked once and one POST goes out. The 409 then brings "a"
    // back through a reload and leaves the service's message. A denial skips the check, hence 0
    // checks and 1 sent.
    const std::vector<Case> cases{
        {"not pending", one, true, true, 204, ApprovalOutcome::notPending, 0, 0, {"a"}, std::nullopt},
        {"blank text, approve", blank, true, true, 204, ApprovalOutcome::notPending, 0, 0, {"a"}, std::nullopt},
        {"blank text, deny", blank, false, true, 204, ApprovalOutcome::notPending, 0, 0, {"a"}, std::nullopt},
        {"owner's check refused", one, true, false, 204, ApprovalOutcome::refused, 1, 0, {"a"}, std::nullopt},
        {"service refuses", one, true, true, 409, ApprovalOutcome::refused, 1, 1, {"a"},
         QString("O executor está ocupado.")},
        {"approved", one, true, true, 204, ApprovalOutcome::done, 1, 1, {}, std::nullopt},
        {"denied without the owner's check", one, false, false, 204, ApprovalOutcome::done, 0, 1, {},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        listed = c.listed;
        load();
        // Set after fresh(), which makes a new consenting owner and puts the status back to 204.
        owner->consent = c.consent;
        decisionStatus = c.status;
        // "zz" is not listed while "a" is, so the row also shows that an unknown id leaves the
        // others alone.
        const QString id = QString(c.name) == "not pending" ? "zz" : "a";
        EXPECT_EQ(decide(id, c.approve), c.outcome);
        EXPECT_EQ(owner->reasons.size(), c.checks);
        EXPECT_EQ(decisionsSent(), c.sent);
        EXPECT_EQ(pendingIds(), c.pendingAfter);
        EXPECT_EQ(store->lastFailure(), c.failure);
        // Put back by the reload after a failure, but never announced again.
        EXPECT_EQ(arrived, QStringList{"a"});
    }
}

TEST_F(ApprovalsStoreTest, ARequestLeavesAtOnceWhileItsDecisionIsSent)
{
    listed = {request("a"), request("b")};
    load();
    // Turned on after load(), whose answer has to arrive at once. From here the decision stays in
    // flight until release().
    service->setHolding(true);
    auto started = start(store->decide(AgentApproval::fromJson(request("a")), true));
    ASSERT_EQ(service->heldCount(), 1u);
    EXPECT_EQ(service->heldRequest().method, "POST");
    EXPECT_EQ(QJsonDocument::fromJson(service->heldRequest().body).object(),
              QJsonObject({{"decision", "approve"}}));
    // The list is checked while the POST is still held, so the request must go before the service
    // has answered.
    EXPECT_EQ(pendingIds(), QStringList{"b"});
    EXPECT_EQ(owner->reasons, QStringList{"Aprovar: rm -rf build"});
    service->release();
    ASSERT_TRUE(started->done());
    EXPECT_TRUE(started->value());
}

// "Aprovar" on a desktop where nobody can ask for the owner's password: the
// person is told why and what to do, nothing is approved, the request waits.
TEST_F(ApprovalsStoreTest, AnApprovalTheOwnerCouldNotConfirmSaysWhyAndStaysPending)
{
    test::PrivateBus bus;
    if (!bus.start()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    test::FakePolkitAuthority authority;
    ASSERT_TRUE(authority.serve(bus.connect(QStringLiteral("polkit-authority"))));
    // The authority and its client use separate connections, so the question really crosses the
    // bus.
    const QDBusConnection client = bus.connect(QStringLiteral("polkit-client"));
    const PolkitOwnerAuth::Subject self{42, 7};
    struct Case {
        const char *name;
        test::FakePolkitAuthority::Answer answer;
        std::optional<PolkitOwnerAuth::Subject> subject;
        // A piece of the message the person must get, or null when the owner refused and there is
        // nothing to explain.
        const char *told;
    };
    const std::vector<Case> cases{
        {"no agent in the session", test::FakePolkitAuthority::Answer::challenge, self, "nenhum está aberto"},
        {"action not installed", test::FakePolkitAuthority::Answer::error, self, "não está instalada"},
        {"this process unknown", test::FakePolkitAuthority::Answer::authorized, std::nullopt, "não está instalada"},
        {"the owner said no", test::FakePolkitAuthority::Answer::notAuthorized, self, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        authority.answer = c.answer;
        // Replaces the store made by fresh() but keeps its client, so decisionsSent() still counts
        // the right requests.
        store = std::make_unique<ApprovalsStore>(
            api, std::make_shared<ApprovalGate>(std::make_shared<PolkitOwnerAuth>(client, c.subject)));
        listed = {request("a")};
        load();
        auto started = start(store->decide(QStringLiteral("a"), true));
        // The answer comes over D-Bus and not inside start(), so the test has to wait for it.
        ASSERT_TRUE(test::waitUntil([&] { return started->done(); }));
        EXPECT_EQ(started->value(), ApprovalOutcome::refused);
        EXPECT_EQ(decisionsSent(), 0);
        EXPECT_EQ(pendingIds(), QStringList{"a"});
        if (c.told) {
            ASSERT_TRUE(store->lastFailure().has_value());
            EXPECT_TRUE(store->lastFailure()->contains(QString::fromUtf8(c.told))) << store->lastFailure()->toStdString();
            EXPECT_TRUE(store->lastFailure()->contains(QStringLiteral("continua pendente")));
        } else {
            EXPECT_EQ(store->lastFailure(), std::nullopt);
        }
    }
}

TEST_F(ApprovalsStoreTest, ForNoteKeepsTheOrderOfOneSticky)
{
    QJsonObject other = request("b");
    // The request of another note sits between the two wanted ones, so filtering must skip it
    // without changing their order.
    other.insert("noteId", "n2");
    listed = {request("a"), other, request("c")};
    load();
    QStringList ids;
    for (const AgentApproval &approval : store->forNote("n1")) {
        ids.append(approval.id);
    }
    EXPECT_EQ(ids, (QStringList{"a", "c"}));
    EXPECT_TRUE(store->forNote("n9").isEmpty());
}

TEST(ApprovalGateShown, PutsTheRequestOnOneLine)
{
    // The end of a long text is what is kept: of 300 characters the 180 x go and the 120 y stay
    // behind an ellipsis.
    const QString long300 = QString(180, 'x') + QString(120, 'y');
    // 119 + 1 = 120 characters, the longest text shown whole; the 121 z below already lose one.
    const QString exact120 = QString(119, 'x') + "y";
    // A run of white space with a line feed in it becomes a single return sign between spaces, and
    // a run without one becomes a single space. Runs at either end vanish, so "\n\n" gives an
    // empty text. A lone carriage return is left as it is.
    const std::vector<std::pair<QString, QString>> cases{
        {"a\r\n\r\n\tb  c", "a \u23CE b c"},
        {"  um\n\n   \n dois\t\tlinhas  ", "um \u23CE dois linhas"},
        {"\n\n", ""},
        {"um\rdois", "um\rdois"},
        {long300, "\u2026" + QString(120, 'y')},
        {exact120, exact120},
        {QString(121, 'z'), "\u2026" + QString(120, 'z')},
    };
    for (const auto &[text, shown] : cases) {
        EXPECT_EQ(ApprovalGate::shown(text), shown) << text.toStdString();
    }
}

} // namespace
} // namespace vx
