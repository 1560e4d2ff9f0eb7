#pragma once

#include "application/invites_port.h"
#include "sharing/invite_list_model.h"
#include "sharing/invites_store.h"

#include <memory>

namespace vx {

// The invitations as the application has them: the store of received
// invitations and the rows that show them in the files pane, which answer
// through `answer`.
class LiveInvites final : public InvitesPort {
public:
    LiveInvites(std::shared_ptr<InvitesStore> store, InviteListModel::Answer answer = {});
    ~LiveInvites() override;

    InvitesStore &store() const { return *m_store; }

    QCoro::Task<> load() override;
    void apply(const NoteEvent &event) override;
    QCoro::Task<> answer(PendingInvite invite, bool accept) override;
    void reset() override;
    QList<PendingInvite> pending() const override;
    QAbstractItemModel *rows() override { return m_rows.get(); }

private:
    std::shared_ptr<InvitesStore> m_store;
    std::unique_ptr<InviteListModel> m_rows;
};

} // namespace vx
