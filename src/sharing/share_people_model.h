#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The rows of a share sheet's lists: its members and pending invitations, or
// its recent collaborators. Rows are told apart by their key (a user id or an
// address), so a row that stays keeps its delegate while others come and go.
class SharePeopleModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a share sheet")
public:
    // The row's trailing control.
    enum class Action { None, Busy, Remove, Cancel, Invite };
    Q_ENUM(Action)

    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        InitialsRole,
        FillRole,
        InkRole,
        PhotoRole,
        ActionRole,
        ActionLabelRole,
        AccessibleRole,
        HelpRole,
    };
    Q_ENUM(Role)

    struct Row {
        QString key;
        QString title;
        // The second line; empty for none.
        QString detail;
        // The initials avatar, and the photo that replaces it once loaded.
        QString initials;
        QString fill;
        QString ink;
        QUrl photo;
        Action action = Action::None;
        QString actionLabel;
        // The control's accessible name (the whole row's, for a recent row).
        QString accessible;
        // A recent row's tooltip.
        QString help;

        bool operator==(const Row &) const = default;
    };

    explicit SharePeopleModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    // The row with that key, if shown.
    const Row *find(const QString &key) const;
    // Becomes `rows` (keys unique) by removals, moves, insertions and
    // changes of single rows.
    void setRows(const QList<Row> &rows);

private:
    friend struct KeyedRows;

    qsizetype indexOf(const QString &key, qsizetype from) const;

    QList<Row> m_rows;
};

} // namespace vx
