#pragma once

#include "assistant/approval_gate.h"
#include "service/agent_approval.h"
#include "service/approvals_api.h"
#include "service/note_event.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// What became of a decision taken by a request's id.
enum class ApprovalOutcome {
    // The decision reached the service.
    done,
    // No pending request has that id, or its text is blank.
    notPending,
    // The decision was not sent, or the service refused it.
    refused,
};

// The assistant's requests awaiting the owner, as the service lists them.
// Main thread only.
class ApprovalsStore : public QObject {
    Q_OBJECT
public:
    // Without an api the store loads nothing, ignores events and refuses
    // every decision.
    ApprovalsStore(std::shared_ptr<ApprovalsAPI> api, std::shared_ptr<ApprovalGate> gate, QObject *parent = nullptr);
    ~ApprovalsStore() override;

    // In the service's order.
    const QList<AgentApproval> &pending() const { return m_pending; }
    // The user message of the last decision the service refused, or why an
    // approval could not be confirmed as the owner's.
    const std::optional<QString> &lastFailure() const { return m_lastFailure; }

    // Told once of each request id not announced before (until reset()).
    std::function<void(const AgentApproval &)> onArrived;

    // Refreshes `pending` from the service; a failure is only logged.
    QCoro::Task<> load();
    // "approvals" reloads, each reload after the one before it.
    void apply(const NoteEvent &event);
    // True when the decision reached the service.
    QCoro::Task<bool> decide(AgentApproval approval, bool approve);
    // Decides on the service's current list.
    QCoro::Task<ApprovalOutcome> decide(QString id, bool approve);
    // The pending requests of one sticky, in order.
    QList<AgentApproval> forNote(const QString &noteId) const;
    void clearFailure();
    // Sign-out: the reload in progress dropped, everything forgotten.
    void reset();

signals:
    void pendingChanged();
    void lastFailureChanged();

private:
    struct Reload;

    void setPending(QList<AgentApproval> pending);

    std::shared_ptr<ApprovalsAPI> m_api;
    std::shared_ptr<ApprovalGate> m_gate;
    QList<AgentApproval> m_pending;
    std::optional<QString> m_lastFailure;
    QSet<QString> m_seen;
    std::shared_ptr<Reload> m_reloading;
    // Answers asked for before a reset are dropped.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
