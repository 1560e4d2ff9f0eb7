#include "sharing/share_people_model.h"

#include <QSet>

namespace vx {

int SharePeopleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SharePeopleModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case TitleRole:
        return row.title;
    case DetailRole:
        return row.detail;
    case InitialsRole:
        return row.initials;
    case FillRole:
        return row.fill;
    case InkRole:
        return row.ink;
    case PhotoRole:
        return row.photo;
    case ActionRole:
        return QVariant::fromValue(row.action);
    case ActionLabelRole:
        return row.actionLabel;
    case AccessibleRole:
        return row.accessible;
    case HelpRole:
        return row.help;
    default:
        return {};
    }
}

QHash<int, QByteArray> SharePeopleModel::roleNames() const
{
    return {{KeyRole, "key"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {InitialsRole, "initials"},
            {FillRole, "fill"},
            {InkRole, "ink"},
            {PhotoRole, "photo"},
            {ActionRole, "trailing"},
            {ActionLabelRole, "actionLabel"},
            {AccessibleRole, "accessible"},
            {HelpRole, "help"}};
}

const SharePeopleModel::Row *SharePeopleModel::find(const QString &key) const
{
    const qsizetype at = indexOf(key, 0);
    return at < 0 ? nullptr : &m_rows.at(at);
}

qsizetype SharePeopleModel::indexOf(const QString &key, qsizetype from) const
{
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key) {
            return i;
        }
    }
    return -1;
}

void SharePeopleModel::setRows(const QList<Row> &rows)
{
    QSet<QString> kept;
    for (const Row &row : rows) {
        kept.insert(row.key);
    }
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (!kept.contains(m_rows.at(i).key)) {
            beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &wanted = rows.at(i);
        const qsizetype at = indexOf(wanted.key, i);
        if (at < 0) {
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(i));
            m_rows.insert(i, wanted);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, static_cast<int>(at), static_cast<int>(at), {}, static_cast<int>(i));
            m_rows.move(at, i);
            endMoveRows();
        }
        if (m_rows.at(i) != wanted) {
            m_rows[i] = wanted;
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed);
        }
    }
}

} // namespace vx
