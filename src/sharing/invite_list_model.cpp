/*
 * Shows the store's pending invites as list rows and passes the user's answers on. The rows are a
 * copy of the store's list, renewed by follow() on pendingChanged, while the busy state is not
 * copied but asked of the store when BusyRole is read. accept() and decline() both end in
 * answer(), which calls the callback given at construction and leaves the rows alone; they change
 * when the store does.
 */
#include "sharing/invite_list_model.h"

#include "sharing/invite_notifier.h"
#include "sharing/invites_store.h"
#include "ui/keyed_rows.h"

#include <QCoreApplication>

namespace vx {

InviteListModel::InviteListModel(InvitesStore &store, Answer answer, QObject *parent)
    : QAbstractListModel(parent), m_store(&store), m_answer(std::move(answer))
{
    m_rows = store.pending();
    connect(&store, &InvitesStore::pendingChanged, this, &InviteListModel::follow);
    connect(&store, &InvitesStore::answeringChanged, this, &InviteListModel::answeringChanged);
}

int InviteListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InviteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const PendingInvite &invite = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return invite.displayTitle();
    case SubtitleRole:
        return subtitle(invite);
    case SymbolRole:
        return symbol(invite.kind);
    case AccessibleNameRole:
        return InviteNotifier::body(invite);
    case BusyRole:
        return m_store && m_store->isAnswering(invite.key());
    case KindRole:
        return invite.kind == InviteKind::folder ? Folder : Note;
    case InvitesRole:
        return QVariant::fromValue(const_cast<InviteListModel *>(this));
    default:
        return {};
    }
}

QHash<int, QByteArray> InviteListModel::roleNames() const
{
    return {
        {TitleRole, "title"},   {SubtitleRole, "subtitle"}, {SymbolRole, "symbol"},
        {AccessibleNameRole, "accessibleName"}, {BusyRole, "busy"}, {KindRole, "kind"}, {InvitesRole, "invites"},
    };
}

void InviteListModel::follow()
{
    if (!m_store) {
        return;
    }
    // Taken before the update, so that countChanged follows only a change in size; one invite
    // replacing another does not emit it.
    const int before = count();
    KeyedRows::update(*this, m_rows, m_store->pending(), [](const PendingInvite &invite) { return invite.key(); });
    if (count() != before) {
        emit countChanged();
    }
}

void InviteListModel::answeringChanged()
{
    if (!m_rows.isEmpty()) {
        // The store's signal does not say which invite is meant, so BusyRole is refreshed on all
        // rows. Without rows the last index would be -1, hence the test above.
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {BusyRole});
    }
}

void InviteListModel::accept(int row)
{
    answer(row, true);
}

void InviteListModel::decline(int row)
{
    answer(row, false);
}

void InviteListModel::answer(int row, bool accept)
{
    if (row < 0 || row >= m_rows.size() || !m_answer) {
        return;
    }
    // A copy, because the callback may change the store, and follow() would then alter the row a
    // reference points to.
    const PendingInvite invite = m_rows.at(row);
    // A second answer to the same invite is ignored while the first is still under way.
    if (m_store && m_store->isAnswering(invite.key())) {
        return;
    }
    m_answer(invite, accept);
}

QString InviteListModel::subtitle(const PendingInvite &invite)
{
    if (invite.kind == InviteKind::folder) {
        return QCoreApplication::translate("InviteRow", "Projeto de %1", "Invite row: who invited me to a folder")
            .arg(invite.inviterName);
    }
    return QCoreApplication::translate("InviteRow", "Nota de %1", "Invite row: who invited me to a note")
        .arg(invite.inviterName);
}

QString InviteListModel::symbol(InviteKind kind)
{
    return kind == InviteKind::folder ? QStringLiteral("folder.badge.person.crop")
                                      : QStringLiteral("note.text.badge.plus");
}

} // namespace vx
