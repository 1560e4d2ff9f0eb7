#pragma once

#include "service/invites_api.h"
#include "service/note_event.h"
#include "service/pending_invite.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vx {

// The invitations the signed-in user has received and not yet answered, kept
// in step with the service through loads and the live socket's invitation
// events. Main thread only; nothing is written to disk.
//
// A load runs while events may arrive and answers may be given: the events
// that arrive meanwhile are applied at once and again over the load's list,
// the invitations answered meanwhile stay answered, and a reset drops the
// answers of the loads it interrupted.
class InvitesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<vx::PendingInvite> pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QSet<vx::PendingInvite::Key> answering READ answering NOTIFY answeringChanged)
public:
    // Without an api, loading and answering do nothing.
    explicit InvitesStore(std::shared_ptr<InvitesAPI> api, QObject *parent = nullptr);
    ~InvitesStore() override;

    // Newest first (createdAt descending), then by id.
    const QList<PendingInvite> &pending() const { return m_pending; }
    // Invitations whose answer is on its way to the service.
    const QSet<PendingInvite::Key> &answering() const { return m_answering; }
    bool isAnswering(const PendingInvite::Key &key) const { return m_answering.contains(key); }

    // Told once of each invitation a live event adds, after the list is sorted.
    std::function<void(const PendingInvite &)> onArrived;

    // Replaces the list with the service's; a failure changes nothing and is
    // not reported.
    QCoro::Task<> load();
    // A live event of the user socket; only the invitation events count.
    void apply(const NoteEvent &event);
    // Accepts or declines. The invitation leaves the list at once; a 404
    // counts as answered; any other refusal puts it back and is rethrown.
    QCoro::Task<> answer(PendingInvite invite, bool accept);
    // Sign-out: nothing pending or being answered, loads in flight dropped.
    void reset();

    // The order of the list: a before b.
    static bool before(const PendingInvite &a, const PendingInvite &b);

signals:
    void pendingChanged();
    void answeringChanged();

private:
    void setPending(QList<PendingInvite> pending);
    void setAnswering(QSet<PendingInvite::Key> answering);
    static void sort(QList<PendingInvite> &list);
    static bool removeKey(QList<PendingInvite> &list, const PendingInvite::Key &key);
    // Merges one invitation event into `list`; true when it added an
    // invitation whose key the list did not hold.
    static bool merge(QList<PendingInvite> &list, const NoteEvent &event);

    std::shared_ptr<InvitesAPI> m_api;
    QList<PendingInvite> m_pending;
    QSet<PendingInvite::Key> m_answering;
    // While at least one load is in flight: the invitation events that
    // arrived meanwhile, in arrival order, and the invitations answered
    // meanwhile (unless a later live event brought them back).
    QList<NoteEvent> m_duringLoad;
    QSet<PendingInvite::Key> m_answeredDuringLoad;
    int m_loadsInFlight = 0;
    // Advanced by reset(); a load keeps its answer only within its generation.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
