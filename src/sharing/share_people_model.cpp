/*
 * Presents a list of rows to QML and replaces it by difference. setRows() hands the old and new
 * rows to KeyedRows with a function that reads their key; views then read single values through
 * data() under the names given by roleNames().
 */
#include "sharing/share_people_model.h"

#include "ui/keyed_rows.h"

namespace vx {

int SharePeopleModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows hang under the invalid root, and a row has no children.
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
        // The enum is wrapped as its own type, so QML can compare it with the names of Action.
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
    // ActionRole is called “trailing” in QML, unlike the others, whose names follow the enum.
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
    // The pointer leads into m_rows and holds until the next setRows().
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
    KeyedRows::update(*this, m_rows, rows, [](const Row &row) { return row.key; });
}

} // namespace vx
