/*
 * Drives SendToClaudeSheet through a fake host that holds its data, delays its answers on a manual
 * clock and logs each request in a trail. A test sets up the host, opens the sheet, refreshes it
 * and then picks, sends, resumes or approves. Outcomes are read from the sheet's state, from the
 * count of close requests and from the trail, whose order shows what happened first. Closing the
 * popover is played by destroying the sheet, often with an answer still pending.
 */
#include "assistant/send_to_claude_sheet.h"

#include "claude_task_rows.h"
#include "fake_send_to_claude_host.h"
#include "support/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeSendToClaudeHost;
using test::ManualClock;

// Has a folder id and a path, while B has only a folder id. The destinations are thus executor A
// at index 0, executor B at 1 and app A at 2, the numbers passed to pick below.
const AgentProject kA{"A", "fA", "/src/a"};
const AgentProject kB{"B", "fB", std::nullopt};

AgentLiveStatus online(bool on = true)
{
    AgentLiveStatus status;
    status.online = on;
    status.projects = {kA, kB};
    // Gives the delegated row b9 a session to resume, with no phase of its own.
    status.sessions = {{"n1", "b9", "s-9", "/src/a", std::nullopt}};
    return status;
}

TaskRow row(const QString &blockId, TaskState state = TaskState::todo, std::optional<QString> phase = std::nullopt,
            bool agent = false)
{
    return test::claudeTask(QStringLiteral("n1"), blockId, QStringLiteral("tarefa ") + blockId, state, std::move(phase),
                            agent);
}

struct SheetTest : ::testing::Test {
    // The order of these members matters: the host is built with the clock, and the sheet, built
    // on the host, must be destroyed before both.
    ManualClock clock;
    FakeSendToClaudeHost host{clock};
    std::unique_ptr<SendToClaudeSheet> sheet;
    // Adds up over all sheets opened in one test, so a test that opens several resets it.
    int closes = 0;

    void SetUp() override
    {
        Note note;
        note.id = QStringLiteral("n1");
        note.preview = QStringLiteral("Lançamento");
        note.folderId = QStringLiteral("fA");
        host.sticky = note;
        // Leaves b1 and b2 as the open tasks: b3 is done and b9 belongs to an agent.
        host.rows = {row("b1"), row("b2", TaskState::doing), row("b3", TaskState::done), row("b9", {}, {}, true)};
        host.status = online();
    }
    // Opening again replaces the sheet, so choices held only by the old one are lost while the
    // host's store remains. It loads nothing; that takes a refresh.
    SendToClaudeSheet &open()
    {
        sheet = std::make_unique<SendToClaudeSheet>(host, QStringLiteral("n1"));
        QObject::connect(sheet.get(), &SendToClaudeSheet::closeRequested, [this] { ++closes; });
        return *sheet;
    }
    // Running what is due now is enough only while the host's latencies are zero. Tests with a
    // latency start the refresh themselves and advance the clock.
    void refreshed()
    {
        test::start(sheet->refresh());
        clock.runDue();
    }
};

// Tasks and status are asked together and arrive at 300 and 100 ms. The connections are asked only
// after both, at 300 ms, so loading lasts until 350 ms.
TEST_F(SheetTest, RefreshLoadsTasksBesideTheStatusThenTheMissingConnections)
{
    host.tasksLatency = 300ms;
    host.statusLatency = 100ms;
    host.connections = false;
    host.connectionsLatency = 50ms;
    open();
    const auto run = test::start(sheet->refresh());
    EXPECT_TRUE(sheet->loading());
    EXPECT_EQ(host.trail, (QStringList{"tasks asked", "status asked"}));
    clock.advance(100ms);
    // The status shows before the tasks have come.
    EXPECT_TRUE(sheet->connected());
    EXPECT_TRUE(sheet->loading());
    clock.advance(200ms);
    EXPECT_TRUE(sheet->loading());
    clock.advance(50ms);
    EXPECT_TRUE(run->done());
    EXPECT_FALSE(sheet->loading());
    EXPECT_EQ(host.trail, (QStringList{"tasks asked", "status asked", "status answered", "tasks loaded",
                                       "connections asked", "connections loaded"}));
}

// Without a status the tasks still load, so the text counts b1 and b2 although there is nowhere to
// send them.
TEST_F(SheetTest, FailedStatusShowsDisconnectedWithoutProjects)
{
    host.status.reset();
    open();
    refreshed();
    EXPECT_FALSE(sheet->loading());
    EXPECT_FALSE(sheet->connected());
    EXPECT_EQ(sheet->statusLabel(), QStringLiteral("Desconectado"));
    EXPECT_FALSE(sheet->hasDestinations());
    EXPECT_TRUE(sheet->showsNoProjects());
    EXPECT_FALSE(sheet->canSend());
    EXPECT_EQ(sheet->receiveText(), QStringLiteral("2 tarefas abertas e o recado do sticky"));
}

// An executor that comes online while the popover is open shows, and its
// tasks can be sent, without reopening; the connections are asked for once
// it is online and the account does not name the assistant yet.
TEST_F(SheetTest, AnOpenPopoverFollowsTheExecutor)
{
    host.status = online(false);
    host.assignee = false;
    open();
    refreshed();
    // The first poll comes one interval later, so the state still is that of the refresh.
    test::start(sheet->follow(clock));
    EXPECT_FALSE(sheet->connected());
    EXPECT_FALSE(sheet->canSend());

    // Cleared so that the trail compared below holds only the requests of a single poll.
    host.trail.clear();
    host.status = online();
    // Being online is not enough to send; the assistant's name arrives with the connections that
    // this poll asks for.
    host.assigneeOnLoad = true;
    clock.advance(SendToClaudeSheet::kFollowInterval);
    EXPECT_TRUE(sheet->connected());
    EXPECT_TRUE(sheet->canSend());
    EXPECT_EQ(host.trail, (QStringList{"status asked", "status answered", "connections asked", "connections loaded"}));

    host.trail.clear();
    host.status = online(false);
    // Going offline again asks for the status alone, since connections are wanted only while the
    // executor is online.
    clock.advance(SendToClaudeSheet::kFollowInterval);
    EXPECT_FALSE(sheet->connected());
    EXPECT_EQ(host.trail, (QStringList{"status asked", "status answered"}));

    // The polling must end with the sheet: three more intervals pass without a request.
    sheet.reset();
    host.trail.clear();
    clock.advance(3 * SendToClaudeSheet::kFollowInterval);
    EXPECT_TRUE(host.trail.isEmpty()) << "a closed popover asks nothing";
}

// An empty list means nothing until the status has come, so the sentence about missing projects
// waits for the end of loading.
TEST_F(SheetTest, WhileLoadingNoProjectsSentenceIsHeldBack)
{
    host.statusLatency = 100ms;
    open();
    test::start(sheet->refresh());
    EXPECT_FALSE(sheet->hasDestinations());
    EXPECT_FALSE(sheet->showsNoProjects());
}

TEST_F(SheetTest, LabelsMarkTheDestinationUsedLast)
{
    // Stored before opening, so the plan finds the key when it preselects. It names index 2, which
    // also gets the suffix in its label.
    host.store.setString(SendToClaudeSheet::kLastKey, QStringLiteral("app:A"));
    open();
    refreshed();
    EXPECT_EQ(sheet->destinationLabels(), (QStringList{"Claude · projeto A", "Claude · projeto B",
                                                       "App Claude (sessão nova) · A · usado da última vez"}));
    EXPECT_EQ(sheet->chosenIndex(), 2);
}

// Nothing is sent, so no key is stored, and the second opening falls back to the sticky's own
// project at index 0.
TEST_F(SheetTest, PickOverridesThePreselectionOnlyForThisOpening)
{
    open();
    refreshed();
    EXPECT_EQ(sheet->chosenIndex(), 0);
    sheet->pick(1);
    EXPECT_EQ(sheet->chosenIndex(), 1);
    open();
    refreshed();
    EXPECT_EQ(sheet->chosenIndex(), 0);
}

TEST_F(SheetTest, ExecutorInOwnProjectStoresTheKeyThenHandsTheOpenTasksOverUnmoved)
{
    open();
    refreshed();
    ASSERT_TRUE(sheet->canSend());
    sheet->send();
    // The trail entry includes the last key as it stood at the hand-off, so it shows that the key
    // was stored first. The dash means no move, as the sticky already lies in A's folder.
    EXPECT_EQ(host.trail.last(), QStringLiteral("handOff n1 [b1,b2] move - (last executor:A)"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(sheet->sending());
}

TEST_F(SheetTest, ExecutorOfAnotherProjectMovesTheStickyThere)
{
    open();
    refreshed();
    // B's folder is fB while the sticky lies in fA, so the hand-off must carry the move.
    sheet->pick(1);
    sheet->send();
    EXPECT_EQ(host.trail.last(), QStringLiteral("handOff n1 [b1,b2] move fB (last executor:B)"));
}

TEST_F(SheetTest, AppDestinationStoresTheKeyThenOpensTheLinkAndCloses)
{
    open();
    refreshed();
    sheet->pick(2);
    sheet->send();
    EXPECT_EQ(host.trail.last(), QStringLiteral("open claude://code/new?folder= (last app:A)"));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sheet->failure().isEmpty());
}

// The popover closes only once a program took the link; on a failure it must stay open, or the
// reason would never be seen.
TEST_F(SheetTest, LinkWithoutAHandlerKeepsThePopoverOpenWithTheReason)
{
    host.handlesLinks = false;
    open();
    refreshed();
    sheet->pick(2);
    sheet->send();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(sheet->failure(), QStringLiteral("Nenhum aplicativo abre links do Claude neste computador."));
    // Another choice clears it.
    sheet->pick(0);
    EXPECT_TRUE(sheet->failure().isEmpty());
}

// The desktop may take seconds to say whether a program opens the link:
// the sheet waits in its sending state without holding the caller, and a
// sheet closed meanwhile hears nothing of the answer.
TEST_F(SheetTest, TheLinksAnswerIsAwaitedWhileTheSheetShowsItIsSending)
{
    // Its closes is the expected count and hides the fixture's counter only inside the struct, so
    // c.closes and closes below are two different values.
    struct Case {
        const char *name;
        bool handles;
        int closes;
        bool failed;
    };
    const Case cases[] = {{"a program opens it", true, 1, false}, {"nothing opens it", false, 0, true}};
    for (const Case &c : cases) {
        // Starts from zero in each round, because the first case has already closed once.
        closes = 0;
        host.handlesLinks = c.handles;
        host.linkLatency = 3s;
        open();
        refreshed();
        sheet->pick(2);
        sheet->send();
        EXPECT_TRUE(sheet->sending()) << c.name;
        // While the answer is pending a second send is barred, so one click cannot open the link
        // twice.
        EXPECT_FALSE(sheet->canSend()) << c.name;
        EXPECT_EQ(closes, 0) << c.name;
        clock.advance(3s);
        EXPECT_FALSE(sheet->sending()) << c.name;
        EXPECT_EQ(closes, c.closes) << c.name;
        EXPECT_EQ(!sheet->failure().isEmpty(), c.failed) << c.name;
    }

    // Still with the three second latency set in the loop, the sheet is destroyed before the
    // answer comes. No expectation follows; what counts is that the late answer does not reach the
    // destroyed sheet.
    open();
    refreshed();
    sheet->pick(2);
    sheet->send();
    sheet.reset();
    clock.advance(3s);
}

TEST_F(SheetTest, WithoutAnAssigneeTheExecutorIsRefusedWithItsReasonAndNothingMoves)
{
    host.assignee = false;
    open();
    refreshed();
    sheet->pick(1);
    EXPECT_FALSE(sheet->canSend());
    EXPECT_FALSE(sheet->sendNote().isEmpty());
    // Called although canSend is false: the refusal must sit in send itself and not only in a
    // disabled button.
    sheet->send();
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(host.trail.last().startsWith(QLatin1String("handOff")));
    // A refused send must not store its key either, or the next opening would preselect a
    // destination that was never used.
    EXPECT_EQ(host.last(), QString());
    // The app needs no assignee.
    sheet->pick(2);
    EXPECT_TRUE(sheet->canSend());
    EXPECT_TRUE(sheet->sendNote().isEmpty());
}

// Unlike a missing assignee, being offline gives no note beside the button; send is again called
// directly and must do nothing.
TEST_F(SheetTest, OfflineExecutorCannotBeSentToAndReturnDoesNothing)
{
    host.status = online(false);
    open();
    refreshed();
    EXPECT_FALSE(sheet->canSend());
    EXPECT_TRUE(sheet->sendNote().isEmpty());
    sheet->send();
    EXPECT_EQ(closes, 0);
}

TEST_F(SheetTest, DelegatedRowsResumeOnlyWhenTheirPhaseAllows)
{
    // Has a session like b9, but its phase says the agent is at work, so the row shows a reason
    // and cannot be resumed.
    host.rows << row("b5", TaskState::doing, QStringLiteral("Implementando"));
    host.status->sessions << AgentTaskSession{"n1", "b5", "s-5", "/src/a", std::nullopt};
    open();
    refreshed();
    // Follows the model for the rest of the test and aborts on the first inconsistent row or
    // signal.
    QAbstractItemModelTester tester(sheet->delegatedRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto &rows = sheet->delegatedRows()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (SheetRow{"b9", "tarefa b9", "", true, ""}));
    EXPECT_EQ(rows[1], (SheetRow{"b5", "tarefa b5", "Implementando", false, "O Claude está trabalhando"}));
    // Must be ignored: the filter below finds one resume in the trail, that of b9, and the popover
    // stays open.
    sheet->resume(QStringLiteral("b5"));
    sheet->resume(QStringLiteral("b9"));
    EXPECT_EQ(host.trail.last(), QStringLiteral("resume claude --resume s-9"));
    EXPECT_EQ(host.trail.filter(QStringLiteral("resume")).size(), 1);
    EXPECT_EQ(closes, 0);
}

// The approvals are there as soon as the sheet opens, without a refresh. The one for n2 is left
// out, and approving closes the popover.
TEST_F(SheetTest, OnlyThisStickysApprovalsAreListedAndFollowTheStore)
{
    host.pending = {{"a1", AgentApproval::Kind::command, "n1", std::nullopt, "Rodar migração", 1},
                    {"a2", AgentApproval::Kind::spec, "n2", std::nullopt, "Outra", 2}};
    open();
    QAbstractItemModelTester tester(sheet->approvalRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(sheet->approvalRows()->rowCount(), 1);
    EXPECT_EQ(sheet->approvalRows()->rows()[0].title, QStringLiteral("Rodar migração"));
    sheet->approve(QStringLiteral("a1"));
    EXPECT_EQ(host.trail.last(), QStringLiteral("approve a1"));
    EXPECT_EQ(closes, 1);
    host.pending.clear();
    // The host's list is read again only on this call, so changing the data alone would leave the
    // old row showing.
    sheet->sourcesChanged();
    EXPECT_FALSE(sheet->hasApprovals());
}

// Approvals are matched by the note's id and outlive the note itself. The plan needs the sticky,
// so without it even an online status is shown as disconnected.
TEST_F(SheetTest, StickyGoneLeavesHeaderAndApprovalsOnly)
{
    host.pending = {{"a1", AgentApproval::Kind::command, "n1", std::nullopt, "Rodar", 1}};
    open();
    refreshed();
    host.sticky.reset();
    sheet->sourcesChanged();
    EXPECT_FALSE(sheet->hasPlan());
    EXPECT_EQ(sheet->statusLabel(), QStringLiteral("Desconectado"));
    EXPECT_TRUE(sheet->hasApprovals());
    EXPECT_FALSE(sheet->canSend());
    EXPECT_FALSE(sheet->hasDelegated());
}

// The refresh must still run to its end, or whoever awaits it would hang, but the answer arriving
// at 100 ms must not be written into the destroyed sheet.
TEST_F(SheetTest, ClosingDuringTheRefreshDropsItsAnswers)
{
    host.statusLatency = 100ms;
    open();
    const auto run = test::start(sheet->refresh());
    sheet.reset();
    clock.advance(100ms);
    EXPECT_TRUE(run->done());
}

} // namespace
} // namespace vx
