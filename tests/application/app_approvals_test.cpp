/*
 * Tests answers to approval requests at two levels. The DecideApproval tests run the application
 * model against a fake approvals view with a preset outcome, then read the effects from the
 * fixture's trail and from the captured alerts. The LiveApprovals test joins the real store,
 * client and notifier over a fake transport and records which notifications are withdrawn.
 */
#include "app_fixture.h"

#include "application/app_approvals.h"
#include "support/fake_http_transport.h"

#include <algorithm>

using namespace vx;
using namespace vx::test;

namespace {

struct DecideApproval : AppFixture {};

// What the model does with each outcome of a decision: the request's
// notification goes once the request is settled, and the owner hears of a
// request gone or of the service's refusal, not of a refused password.
TEST_F(DecideApproval, WithdrawsOrSaysWhatWentWrong)
{
    // Each expected alert is written as "message|informative text", so a trailing bar means that
    // the second part is empty.
    struct Case {
        const char *name;
        ApprovalOutcome outcome;
        std::optional<QString> failure;
        bool withdrawn;
        QStringList alerts;
    };
    // The two refusals share one outcome and differ only in the failure text: with a text the
    // owner sees an alert, without one nothing is shown. Neither withdraws the notification.
    const std::vector<Case> cases{
        {"done", ApprovalOutcome::done, std::nullopt, true, {}},
        {"no longer pending", ApprovalOutcome::notPending, std::nullopt, true, {"Este pedido não está mais pendente|"}},
        {"refused by the service", ApprovalOutcome::refused, QString("O executor está ocupado."), false,
         {"Não deu para responder ao Tolvar.|O executor está ocupado."}},
        {"refused by the owner's check", ApprovalOutcome::refused, std::nullopt, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a withdrawal left in the trail by an earlier case would
        // count for the next.
        trail.clear();
        make(QStringLiteral("tok-ana"));
        auto *approvals = dynamic_cast<ApprovalsView *>(model->seams().approvals.get());
        ASSERT_NE(approvals, nullptr);
        approvals->outcome = c.outcome;
        approvals->failure = c.failure;
        QStringList alerts;
        model->showAlert = [&alerts](const QString &message, const QString &informative) {
            alerts << message + "|" + informative;
        };
        model->decideApproval("a1", true);
        settle();
        // The final 1 is the approval passed as true.
        EXPECT_NE(std::find(trail.begin(), trail.end(), "decide:a1:1"), trail.end());
        EXPECT_EQ(std::find(trail.begin(), trail.end(), "approvals:withdraw:a1") != trail.end(), c.withdrawn);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_FALSE(approvals->failure.has_value()) << "the failure is taken once shown";
    }
}

TEST_F(DecideApproval, UnderTheTestProgramsNoAlertShows)
{
    make(QStringLiteral("tok-ana"), true);
    auto *approvals = dynamic_cast<ApprovalsView *>(model->seams().approvals.get());
    // The same outcome raises an alert in the test above, so the zero below comes from the second
    // argument of make().
    approvals->outcome = ApprovalOutcome::notPending;
    int shown = 0;
    model->showAlert = [&shown](const QString &, const QString &) { ++shown; };
    model->decideApproval("a1", false);
    settle();
    EXPECT_EQ(shown, 0);
}

// Sign-out: the notifications of the pending requests go first, then the
// store forgets everything.
TEST(LiveApprovals, ResetWithdrawsEveryPendingRequestThenForgets)
{
    // Keeps only the withdrawn keys, in order; shown notifications are ignored.
    struct Recording final : DesktopNotifications {
        QStringList withdrawn;
        void show(const QString &, const DesktopNotification &) override {}
        void withdraw(const QString &key) override { withdrawn.append(key); }
    };
    auto transport = std::make_shared<FakeHttpTransport>();
    const QJsonArray listed{
        QJsonObject{{"id", "a1"}, {"kind", "command"}, {"noteId", "n"}, {"text", "ls"}, {"createdAt", 1}},
        QJsonObject{{"id", "a2"}, {"kind", "spec"}, {"noteId", "n"}, {"text", "spec"}, {"createdAt", 2}},
    };
    // Answers every request with the same two pending approvals.
    transport->setHandler([listed](const HttpRequest &) -> FakeHttpTransport::Outcome {
        return FakeHttpTransport::json(200, QJsonObject{{"approvals", listed}});
    });
    APIClient::Config config{QUrl("https://service.test/v1/"), "1", [] { return QStringList{"pt-BR"}; }};
    auto api = std::make_shared<APIClient>(transport, [] { return std::optional<QString>("tok"); }, config);
    auto store = std::make_shared<ApprovalsStore>(api, std::make_shared<ApprovalGate>(nullptr));
    auto desktop = std::make_shared<Recording>();
    LiveApprovals approvals(store, std::make_unique<ApprovalNotifier>(desktop));
    int changes = 0;
    approvals.onChanged = [&changes] { ++changes; };
    auto loaded = start(approvals.load());
    // The fake transport lets the load finish without an event loop, so the results can be read
    // straight away.
    ASSERT_TRUE(loaded->done());
    EXPECT_EQ(approvals.pending().size(), 2);
    EXPECT_EQ(changes, 1);

    approvals.reset();
    // Each key is "approval-" followed by the request's id, so a1 gives "approval-a1".
    EXPECT_EQ(desktop->withdrawn, (QStringList{"approval-a1", "approval-a2"}));
    EXPECT_TRUE(approvals.pending().isEmpty());
    // One change came from the load and one from the reset, however many requests were dropped.
    EXPECT_EQ(changes, 2);
}

} // namespace
