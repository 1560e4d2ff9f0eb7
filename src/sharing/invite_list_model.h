#pragma once

#include "service/pending_invite.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vx {

class InvitesStore;

// The received invitations as the files pane shows them: a heading with a
// badge of their count while there are any, then one row per invitation in
// the store's order. A row is busy (its buttons disabled) while its answer is
// on its way. Rows follow the store with inserts, moves and removals, so that
// the view can fade them in and out.
class InviteListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application over its invites store")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        SymbolRole,
        AccessibleNameRole,
        BusyRole,
        KindRole,
        // This model, so that a row answers through it wherever it is shown.
        InvitesRole,
    };
    Q_ENUM(Role)
    enum Kind { Note, Folder };
    Q_ENUM(Kind)

    // Accepts (true) or declines (false) the invitation.
    using Answer = std::function<void(const PendingInvite &invite, bool accept)>;

    InviteListModel(InvitesStore &store, Answer answer, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }

    Q_INVOKABLE void accept(int row);
    Q_INVOKABLE void decline(int row);

    // "Nota de <inviter>" or "Projeto de <inviter>".
    static QString subtitle(const PendingInvite &invite);
    // The symbol of a sticky or a project invitation.
    static QString symbol(InviteKind kind);

signals:
    void countChanged();

private:
    friend struct KeyedRows;

    void follow();
    void answeringChanged();
    void answer(int row, bool accept);

    QPointer<InvitesStore> m_store;
    Answer m_answer;
    QList<PendingInvite> m_rows;
};

} // namespace vx
