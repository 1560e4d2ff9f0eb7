/*
 * Checks how approval requests become desktop notifications and how a click on one comes back as a
 * decision. Recording stands in for the desktop and keeps what is shown and withdrawn, while the
 * test plays the person by calling onAction once install() has run. The request's id travels in
 * the notification key after `approval-`, which ties an answer to its request. The last test
 * covers the titles and choices of the prompt for the same requests.
 */
#include "assistant/approval_notifier.h"

#include "assistant/approval_prompt.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Records what the notifier shows and withdraws.
class Recording final : public DesktopNotifications {
public:
    std::vector<std::pair<QString, DesktopNotification>> shown;
    QStringList withdrawn;
    void show(const QString &key, const DesktopNotification &notification) override
    {
        shown.emplace_back(key, notification);
    }
    void withdraw(const QString &key) override { withdrawn.append(key); }
};

AgentApproval approval(const QString &id, AgentApproval::Kind kind)
{
    AgentApproval made;
    made.id = id;
    made.kind = kind;
    made.noteId = "n1";
    // Two lines, so the test can tell that the body keeps its line break.
    made.text = "git push --force\nna main";
    made.createdAt = 5;
    return made;
}

TEST(ApprovalNotifier, PostsTheRequestWithItsActions)
{
    auto desktop = std::make_shared<Recording>();
    ApprovalNotifier notifier(desktop);
    notifier.install();
    notifier.post(approval("a1", AgentApproval::Kind::command));
    notifier.post(approval("a2", AgentApproval::Kind::spec));
    // Must stop here on a mismatch, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(desktop->shown.size(), 2u);
    const auto &[key, shown] = desktop->shown.front();
    EXPECT_EQ(key, "approval-a1");
    EXPECT_EQ(shown.title, "O Tolvar pede aprovação");
    EXPECT_EQ(shown.body, "git push --force\nna main");
    EXPECT_EQ(shown.category, "x-vellumix.approval");
    EXPECT_TRUE(shown.sound);
    EXPECT_EQ(shown.actions, (QList<NotificationAction>{{"tolvar-approve", "Aprovar"}, {"tolvar-deny", "Negar"}}));
    EXPECT_EQ(desktop->shown.back().second.title, "O Tolvar pede a aprovação da spec");
}

TEST(ApprovalNotifier, MapsTheChosenActionToADecision)
{
    auto desktop = std::make_shared<Recording>();
    ApprovalNotifier notifier(desktop);
    QStringList decisions;
    notifier.onDecision = [&decisions](const QString &id, bool approve) {
        decisions.append(id + (approve ? ":approve" : ":deny"));
    };
    notifier.install();
    desktop->onAction("approval-a1", "tolvar-approve");
    // All that follows the prefix is the id, even with a slash in it: "approval-a/2" gives "a/2".
    desktop->onAction("approval-a/2", "tolvar-deny");
    // "default" is what a desktop reports for a click on the notification itself, which is neither
    // yes nor no. The key on the next line lacks the prefix, so even an approve action there
    // decides nothing.
    desktop->onAction("approval-a3", "default");
    desktop->onAction("task-9", "tolvar-approve");
    EXPECT_EQ(decisions, (QStringList{"a1:approve", "a/2:deny"}));
}

TEST(ApprovalNotifier, WithdrawsByTheRequestsIds)
{
    auto desktop = std::make_shared<Recording>();
    ApprovalNotifier notifier(desktop);
    notifier.withdraw({});
    EXPECT_TRUE(desktop->withdrawn.isEmpty());
    notifier.withdraw({"a1", "a2"});
    EXPECT_EQ(desktop->withdrawn, (QStringList{"approval-a1", "approval-a2"}));
}

TEST(ApprovalPrompt, TitlesAndChoicesFollowTheKind)
{
    EXPECT_EQ(ApprovalPrompt::menuTitle(1), "1 aprovação pendente");
    EXPECT_EQ(ApprovalPrompt::menuTitle(3), "3 aprovações pendentes");
    using Choice = ApprovalPrompt::Choice;
    EXPECT_EQ(ApprovalPrompt::choices(approval("a", AgentApproval::Kind::command)),
              (QList<Choice>{Choice::approve, Choice::deny, Choice::later}));
    // A spec gets one choice more than a command, placed last so the first three keep their
    // positions.
    EXPECT_EQ(ApprovalPrompt::choices(approval("a", AgentApproval::Kind::spec)),
              (QList<Choice>{Choice::approve, Choice::deny, Choice::later, Choice::openSpec}));
}

} // namespace
} // namespace vx
