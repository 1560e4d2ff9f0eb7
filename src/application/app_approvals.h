#pragma once

#include "application/approvals_port.h"
#include "assistant/approval_notifier.h"
#include "assistant/approval_prompt.h"
#include "assistant/approvals_store.h"

#include <memory>

namespace vx {

class AppModel;
class ApplicationMenus;

// The approvals as the application has them: the store of pending requests
// and their desktop notifications.
class LiveApprovals final : public ApprovalsPort {
public:
    LiveApprovals(std::shared_ptr<ApprovalsStore> store, std::unique_ptr<ApprovalNotifier> notifier);
    ~LiveApprovals() override;

    ApprovalsStore &store() const { return *m_store; }

    QCoro::Task<> load() override;
    void apply(const NoteEvent &event) override;
    void reset() override;
    void installNotifier() override;
    void notify(const AgentApproval &approval) override;
    void withdraw(const QString &id) override;
    QCoro::Task<ApprovalOutcome> decide(QString id, bool approve) override;
    std::optional<QString> takeFailure() override;
    QList<AgentApproval> pending() const override;

private:
    std::shared_ptr<ApprovalsStore> m_store;
    std::unique_ptr<ApprovalNotifier> m_notifier;
};

// The approval prompt's way into the application model.
class AppApprovalDecider final : public ApprovalDecider {
public:
    explicit AppApprovalDecider(AppModel &model) : m_model(model) {}

    bool showsPrompts() const override;
    void activate() override;
    void decideApproval(const QString &id, bool approve) override;
    void openRequestNote(const QString &noteId) override;
    QString noteTitle(const QString &noteId) const override;

private:
    AppModel &m_model;
};

// The menus' entry "N aprovações pendentes", which presents the first
// pending request, following the model's approvals.
void wireApprovalsMenu(ApplicationMenus &menus, AppModel &model, ApprovalDecider &decider);

} // namespace vx
