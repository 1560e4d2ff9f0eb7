#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace vx {

// A list of rows told apart by their `key` (a QString member, unique), shown
// to views with one role per named field. setRows() turns the list into
// another by removals, moves, insertions and changes of single rows, never a
// reset, so the delegate of a row that stays keeps its state (hover, scroll
// position) while others come and go.
template <typename Row>
class KeyedListModel : public QAbstractListModel {
public:
    using Field = std::function<QVariant(const Row &)>;

    explicit KeyedListModel(QList<std::pair<QByteArray, Field>> fields, QObject *parent = nullptr)
        : QAbstractListModel(parent), m_fields(std::move(fields))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const qsizetype field = role - Qt::UserRole - 1;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || field < 0 ||
            field >= m_fields.size()) {
            return {};
        }
        return m_fields.at(field).second(m_rows.at(index.row()));
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            names.insert(Qt::UserRole + 1 + static_cast<int>(i), m_fields.at(i).first);
        }
        return names;
    }

    const QList<Row> &rows() const { return m_rows; }

    void setRows(const QList<Row> &rows)
    {
        QSet<QString> wanted;
        wanted.reserve(rows.size());
        for (const Row &row : rows) {
            wanted.insert(row.key);
        }
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (!wanted.contains(m_rows.at(i).key)) {
                beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
                m_rows.removeAt(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &row = rows.at(i);
            const qsizetype at = indexOf(row.key, i);
            if (at < 0) {
                beginInsertRows({}, static_cast<int>(i), static_cast<int>(i));
                m_rows.insert(i, row);
                endInsertRows();
                continue;
            }
            if (at != i) {
                beginMoveRows({}, static_cast<int>(at), static_cast<int>(at), {}, static_cast<int>(i));
                m_rows.move(at, i);
                endMoveRows();
            }
            if (!(m_rows.at(i) == row)) {
                m_rows[i] = row;
                const QModelIndex changed = index(static_cast<int>(i));
                emit dataChanged(changed, changed);
            }
        }
    }

private:
    qsizetype indexOf(const QString &key, qsizetype from) const
    {
        for (qsizetype i = from; i < m_rows.size(); ++i) {
            if (m_rows.at(i).key == key) {
                return i;
            }
        }
        return -1;
    }

    QList<std::pair<QByteArray, Field>> m_fields;
    QList<Row> m_rows;
};

} // namespace vx
