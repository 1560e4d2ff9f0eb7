#pragma once

#include "assistant/claude_launch.h"
#include "assistant/send_to_claude_sheet.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace vx {

class AppModel;
class ApprovalDecider;
class ApprovalsStore;
class NoteWindowState;

// Whether a "claude://" link has a program to open it here, and opens it
// when so: the desktop's handler of the scheme, asked of xdg-mime.
// The desktop's answer is awaited at most kHandlerQuery.
inline constexpr std::chrono::milliseconds kHandlerQuery{3000};
QCoro::Task<bool> openClaudeLink(QUrl url);

// The send-to-Claude sheets' way into the application model, its stores,
// the approvals, the desktop's links and terminals.
class AppClaudeHost final : public SendToClaudeHost {
public:
    AppClaudeHost(AppModel &model, ApprovalsStore &approvals, ApprovalDecider &decider);

    // How links and terminals are reached; the live ones unless replaced.
    std::function<QCoro::Task<bool>(QUrl)> linkOpener = &openClaudeLink;
    ClaudeLaunch::Runner runner = ClaudeLaunch::Runner::live();

    AppModel &model() const { return m_model; }
    ApprovalsStore &approvalsStore() const { return m_approvals; }

    std::optional<Note> note(const QString &id) const override;
    QList<TaskRow> taskRows() const override;
    QList<AgentApproval> approvals(const QString &noteId) const override;
    QCoro::Task<> loadTasks() override;
    QCoro::Task<AgentLiveStatus> fetchStatus() override;
    bool hasConnections() const override;
    QCoro::Task<> loadConnections() override;
    bool canDelegate() const override;
    void handOff(const QString &noteId, const QList<TaskRow> &rows, const std::optional<QString> &moveTo) override;
    QCoro::Task<bool> openURL(const QUrl &url) override;
    void openResume(const ClaudeLaunch::Resume &commands) override;
    void presentApproval(const QString &approvalId) override;
    Defaults &defaults() const override;

private:
    AppModel &m_model;
    ApprovalsStore &m_approvals;
    ApprovalDecider &m_decider;
};

// The send-to-Claude popover of every sticky: each sticky's "claudeOpen"
// opens it beside the sticky's menu button with a new sheet, and the sheet's
// closing clears the flag.
class AppSendToClaude {
public:
    AppSendToClaude(AppClaudeHost &host, QQmlEngine &engine);
    ~AppSendToClaude();

    // Follows one sticky window's state; `anchor` gives the item the popover
    // opens beside, looked up when it opens.
    void follow(NoteWindowState &state, const QString &noteId, std::function<QQuickItem *()> anchor);
    // The sheet shown for a sticky now, and its popover (pictures and tests).
    SendToClaudeSheet *sheet(const QString &noteId) const;
    QObject *popover(const QString &noteId) const;

private:
    struct Shown;

    void open(NoteWindowState &state, const QString &noteId, QQuickItem *anchor);
    void close(const QString &noteId);

    AppClaudeHost &m_host;
    QQmlEngine &m_engine;
    QQmlComponent *m_component = nullptr;
    std::map<QString, std::unique_ptr<Shown>> m_shown;
    QList<QMetaObject::Connection> m_follows;
};

} // namespace vx
