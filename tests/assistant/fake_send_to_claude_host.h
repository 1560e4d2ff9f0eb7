#pragma once

#include "assistant/send_to_claude_sheet.h"
#include "service/api_error.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"

#include <QStringList>

namespace vx::test {

// The application as the send-to-Claude popover sees it, with every call
// recorded in `trail` (with the stored last destination at that moment).
// The tasks load and the status answer `latency` of virtual time after they
// were asked; a status of none answers offline.
class FakeSendToClaudeHost final : public SendToClaudeHost {
public:
    explicit FakeSendToClaudeHost(ManualClock &clock) : m_clock(clock) {}

    std::optional<Note> sticky;
    QList<TaskRow> rows;
    QList<AgentApproval> pending;
    std::optional<AgentLiveStatus> status;
    Millis tasksLatency{0};
    Millis statusLatency{0};
    Millis connectionsLatency{0};
    bool connections = true;
    bool assignee = true;
    // What the account's assistant becomes once the connections load again.
    std::optional<bool> assigneeOnLoad;
    bool handlesLinks = true;
    // How long the desktop takes to say whether a program opens the link.
    Millis linkLatency{0};
    mutable MemoryDefaults store;
    QStringList trail;

    std::optional<Note> note(const QString &id) const override
    {
        return sticky && sticky->id == id ? sticky : std::nullopt;
    }
    QList<TaskRow> taskRows() const override { return rows; }
    QList<AgentApproval> approvals(const QString &noteId) const override
    {
        QList<AgentApproval> out;
        for (const AgentApproval &approval : pending) {
            if (approval.noteId == noteId) {
                out << approval;
            }
        }
        return out;
    }
    QCoro::Task<> loadTasks() override
    {
        trail << QStringLiteral("tasks asked");
        co_await m_clock.sleep(tasksLatency);
        trail << QStringLiteral("tasks loaded");
    }
    QCoro::Task<AgentLiveStatus> fetchStatus() override
    {
        trail << QStringLiteral("status asked");
        co_await m_clock.sleep(statusLatency);
        trail << QStringLiteral("status answered");
        if (!status) {
            throw APIError::offline();
        }
        // A copy: co_return moves from what it is given.
        const AgentLiveStatus answer = *status;
        co_return answer;
    }
    bool hasConnections() const override { return connections; }
    QCoro::Task<> loadConnections() override
    {
        trail << QStringLiteral("connections asked");
        co_await m_clock.sleep(connectionsLatency);
        connections = true;
        assignee = assigneeOnLoad.value_or(assignee);
        trail << QStringLiteral("connections loaded");
    }
    bool canDelegate() const override { return assignee; }
    void handOff(const QString &noteId, const QList<TaskRow> &handed, const std::optional<QString> &moveTo) override
    {
        QStringList blocks;
        for (const TaskRow &row : handed) {
            blocks << row.blockId;
        }
        trail << QStringLiteral("handOff %1 [%2] move %3 (last %4)")
                     .arg(noteId, blocks.join(','), moveTo.value_or(QStringLiteral("-")), last());
    }
    QCoro::Task<bool> openURL(const QUrl &url) override
    {
        trail << QStringLiteral("open %1 (last %2)").arg(QString::fromUtf8(url.toEncoded().left(25)), last());
        if (linkLatency > Millis(0)) {
            co_await m_clock.sleep(linkLatency);
        }
        co_return handlesLinks;
    }
    void openResume(const ClaudeLaunch::Resume &commands) override
    {
        trail << QStringLiteral("resume %1").arg(commands.terminal);
    }
    void presentApproval(const QString &approvalId) override { trail << QStringLiteral("approve %1").arg(approvalId); }
    Defaults &defaults() const override { return store; }

    QString last() const { return store.stringValue(SendToClaudeSheet::kLastKey).value_or(QStringLiteral("")); }

private:
    ManualClock &m_clock;
};

} // namespace vx::test
