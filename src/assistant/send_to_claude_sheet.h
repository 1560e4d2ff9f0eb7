#pragma once

#include "assistant/claude_launch.h"
#include "assistant/send_to_claude_plan.h"
#include "platform/clock.h"
#include "service/agent_approval.h"
#include "service/agent_live_status.h"
#include "service/note.h"
#include "service/task_row.h"
#include "ui/keyed_list_model.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

class Defaults;

// What the send-to-Claude popover needs of the application. Implemented once
// by the application; it outlives every popover.
class SendToClaudeHost {
public:
    virtual ~SendToClaudeHost() = default;

    // The notes store's copy; none once the sticky is gone.
    virtual std::optional<Note> note(const QString &id) const = 0;
    // Every task row of the account, in the tasks store's order.
    virtual QList<TaskRow> taskRows() const = 0;
    // The assistant's requests on this sticky awaiting the owner.
    virtual QList<AgentApproval> approvals(const QString &noteId) const = 0;
    // Reloads the tasks; a failure stays with the tasks store.
    virtual QCoro::Task<> loadTasks() = 0;
    // The executor's live status now; throws APIError.
    virtual QCoro::Task<AgentLiveStatus> fetchStatus() = 0;
    virtual bool hasConnections() const = 0;
    virtual QCoro::Task<> loadConnections() = 0;
    // Whether a task handed over reaches the assistant (it has an assignee).
    virtual bool canDelegate() const = 0;
    // Moves the sticky into `moveTo` when given and then gives the rows to
    // the assistant; runs on after the popover closed, and reports its own
    // failures.
    virtual void handOff(const QString &noteId, const QList<TaskRow> &rows, const std::optional<QString> &moveTo) = 0;
    // False when nothing on this computer opens the link. Finding out may
    // take a while; the main thread is not held meanwhile.
    virtual QCoro::Task<bool> openURL(const QUrl &url) = 0;
    // Runs the commands in a terminal.
    virtual void openResume(const ClaudeLaunch::Resume &commands) = 0;
    // Presents one request for the owner's decision.
    virtual void presentApproval(const QString &approvalId) = 0;
    virtual Defaults &defaults() const = 0;
};

// A row of the popover's lists: a key, a title, a detail line, whether the
// row's button works and why not.
struct SheetRow {
    QString key;
    QString title;
    QString detail;
    bool enabled = false;
    QString help;
    bool operator==(const SheetRow &) const = default;
};

// The send-to-Claude popover of one sticky: refreshes the executor's status
// and the tasks when it opens, and says what the popover shows and what its
// buttons do. Made at each opening; the choice in the picker lives as long
// as it. Main thread.
class SendToClaudeSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application for a sticky")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *approvals READ approvalRows CONSTANT)
    Q_PROPERTY(bool hasApprovals READ hasApprovals NOTIFY changed)
    Q_PROPERTY(QStringList destinationLabels READ destinationLabels NOTIFY changed)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY changed)
    Q_PROPERTY(bool hasDestinations READ hasDestinations NOTIFY changed)
    Q_PROPERTY(bool showsNoProjects READ showsNoProjects NOTIFY changed)
    Q_PROPERTY(QString receiveText READ receiveText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString sendNote READ sendNote NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *delegated READ delegatedRows CONSTANT)
    Q_PROPERTY(bool hasDelegated READ hasDelegated NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    // The user-defaults key of the destination used last.
    static inline const QString kLastKey = QStringLiteral("sendToClaude.last");

    SendToClaudeSheet(SendToClaudeHost &host, QString noteId, QObject *parent = nullptr);
    ~SendToClaudeSheet() override;

    const QString &noteId() const { return m_noteId; }

    // How often an open popover asks for the executor's status again.
    static constexpr Millis kFollowInterval{5000};

    // Runs once per opening: the tasks load beside the status request, then
    // the connections when the account has none yet, or none that names the
    // assistant while the executor is online.
    QCoro::Task<> refresh();
    // While the popover is open: the executor's status again every
    // kFollowInterval, and the connections as refresh() loads them, so that
    // an executor coming online (or going away) shows without reopening.
    // Ends with the sheet.
    QCoro::Task<> follow(Clock &clock);
    // Rebuilds what shows after the note, the tasks or the approvals changed.
    void sourcesChanged();

    // The plan for now; none once the sticky is gone.
    std::optional<SendToClaudePlan> plan() const;
    // The user's choice, else the plan's preselection.
    std::optional<ClaudeDestination> chosen() const;
    // "Claude · projeto A", "App Claude (sessão nova) · A", with
    // " · usado da última vez" for the destination used last.
    static QString label(const ClaudeDestination &destination, const QString &last);

    bool loading() const { return m_loading; }
    bool connected() const;
    QString statusLabel() const;
    bool hasPlan() const { return plan().has_value(); }
    KeyedListModel<SheetRow> *approvalRows() { return &m_approvals; }
    bool hasApprovals() const { return m_approvals.rowCount() > 0; }
    QStringList destinationLabels() const;
    int chosenIndex() const;
    bool hasDestinations() const;
    bool showsNoProjects() const;
    QString receiveText() const;
    bool canSend() const;
    // Why an executor destination that could take the tasks cannot now.
    QString sendNote() const;
    bool sending() const { return m_sending; }
    KeyedListModel<SheetRow> *delegatedRows() { return &m_delegated; }
    bool hasDelegated() const { return m_delegated.rowCount() > 0; }
    QString failure() const { return m_failure; }

    // The picker's choice, by index in the plan's destinations.
    Q_INVOKABLE void pick(int index);
    // The send button (and Return).
    Q_INVOKABLE void send();
    // "Abrir no app Claude" of one delegated row, by block id.
    Q_INVOKABLE void resume(const QString &blockId);
    // The approval button of one request, by id: the popover closes and the
    // request is presented.
    Q_INVOKABLE void approve(const QString &approvalId);
    // A click outside or Escape.
    Q_INVOKABLE void dismiss();

    // Test hook: the status as the refresh left it.
    const std::optional<AgentLiveStatus> &status() const { return m_status; }

signals:
    void changed();
    // The popover is to close.
    void closeRequested();

private:
    QString last() const;
    void setFailure(QString failure);
    void rebuild();
    bool wantsConnections() const;

    SendToClaudeHost &m_host;
    QString m_noteId;
    std::optional<AgentLiveStatus> m_status;
    bool m_loading = true;
    std::optional<ClaudeDestination> m_picked;
    bool m_sending = false;
    QString m_failure;
    KeyedListModel<SheetRow> m_approvals;
    KeyedListModel<SheetRow> m_delegated;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
