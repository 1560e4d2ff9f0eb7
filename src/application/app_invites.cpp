/*
 * Joins the shared invitations store to the rows of the files pane and passes the store's news on
 * to the callbacks onArrived and onChanged.
 */
#include "application/app_invites.h"

namespace vx {

LiveInvites::LiveInvites(std::shared_ptr<InvitesStore> store, InviteListModel::Answer answer)
    : m_store(std::move(store)), m_rows(std::make_unique<InviteListModel>(*m_store, std::move(answer)))
{
    m_store->onArrived = [this](const PendingInvite &invite) {
        if (onArrived) {
            // Called through a copy, so a callback that replaces onArrived does not destroy the
            // function that is running.
            const auto told = onArrived;
            told(invite);
        }
    };
    QObject::connect(m_store.get(), &InvitesStore::pendingChanged, m_store.get(), [this] {
        if (onChanged) {
            const auto told = onChanged;
            told();
        }
    });
}

LiveInvites::~LiveInvites()
{
    // The store is shared and may outlive this object, whose address both handlers hold.
    m_store->onArrived = nullptr;
    QObject::disconnect(m_store.get(), &InvitesStore::pendingChanged, m_store.get(), nullptr);
}

QCoro::Task<> LiveInvites::load()
{
    return m_store->load();
}

void LiveInvites::apply(const NoteEvent &event)
{
    m_store->apply(event);
}

QCoro::Task<> LiveInvites::answer(PendingInvite invite, bool accept)
{
    return m_store->answer(std::move(invite), accept);
}

void LiveInvites::reset()
{
    m_store->reset();
}

QList<PendingInvite> LiveInvites::pending() const
{
    return m_store->pending();
}

} // namespace vx
