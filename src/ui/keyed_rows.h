#pragma once

#include <QList>
#include <QModelIndex>
#include <QSet>

#include <type_traits>
#include <utility>

namespace vx {

// Turns a list model's rows into others told apart by a key (unique in both
// lists): the rows that went are removed in runs from the end, then, position
// by position, the row that belongs there is kept, moved up from further down
// or inserted, and a kept row that changed is told by dataChanged. Never a
// reset, so the delegate of a row that stays keeps its state (hover, an open
// field, the scroll position) while others come and go.
//
// A model befriends KeyedRows and calls update() from its own setter:
//     friend struct KeyedRows;
//     KeyedRows::update(*this, m_rows, rows, [](const Row &row) { return row.key; });
struct KeyedRows {
    template <typename Model, typename Row, typename KeyOf>
    static void update(Model &model, QList<Row> &rows, const QList<Row> &wanted, KeyOf keyOf)
    {
        using Key = std::decay_t<decltype(keyOf(std::declval<const Row &>()))>;
        QSet<Key> kept;
        kept.reserve(wanted.size());
        for (const Row &row : wanted) {
            kept.insert(keyOf(row));
        }
        for (qsizetype last = rows.size() - 1; last >= 0; --last) {
            if (kept.contains(keyOf(rows.at(last)))) {
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !kept.contains(keyOf(rows.at(first - 1)))) {
                --first;
            }
            model.beginRemoveRows({}, int(first), int(last));
            rows.remove(first, last - first + 1);
            model.endRemoveRows();
            last = first;
        }
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            const Row &next = wanted.at(i);
            const Key key = keyOf(next);
            qsizetype found = -1;
            for (qsizetype j = i; j < rows.size(); ++j) {
                if (keyOf(rows.at(j)) == key) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                model.beginInsertRows({}, int(i), int(i));
                rows.insert(i, next);
                model.endInsertRows();
                continue;
            }
            if (found != i) {
                model.beginMoveRows({}, int(found), int(found), {}, int(i));
                rows.move(found, i);
                model.endMoveRows();
            }
            if (!(rows.at(i) == next)) {
                rows[i] = next;
                const QModelIndex changed = model.index(int(i), 0);
                emit model.dataChanged(changed, changed);
            }
        }
    }
};

} // namespace vx
