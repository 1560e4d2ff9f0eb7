#pragma once

#include "application/invites_port.h"
#include "sharing/invites_store.h"

#include <memory>

namespace vx {

// The invitations as the application has them: the store of received
// invitations, which the files pane's rows also show.
class LiveInvites final : public InvitesPort {
public:
    explicit LiveInvites(std::shared_ptr<InvitesStore> store);
    ~LiveInvites() override;

    InvitesStore &store() const { return *m_store; }

    QCoro::Task<> load() override;
    void apply(const NoteEvent &event) override;
    QCoro::Task<> answer(PendingInvite invite, bool accept) override;
    void reset() override;
    QList<PendingInvite> pending() const override;

private:
    std::shared_ptr<InvitesStore> m_store;
};

} // namespace vx
