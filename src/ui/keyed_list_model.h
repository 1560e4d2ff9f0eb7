#pragma once

#include "ui/keyed_rows.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace vx {

// A list of rows told apart by their `key` (a QString member, unique), shown
// to views with one role per named field. setRows() turns the list into
// another without a reset (KeyedRows).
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
        KeyedRows::update(*this, m_rows, rows, [](const Row &row) { return row.key; });
    }

private:
    friend struct KeyedRows;

    QList<std::pair<QByteArray, Field>> m_fields;
    QList<Row> m_rows;
};

} // namespace vx
