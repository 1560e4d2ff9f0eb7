/*
 * Mirrors the main window's tabs as list rows, taking the tabs, titles and note colours through
 * the port. The rows change only in refresh(), which builds a fresh list and compares it with the
 * shown one: first the order of ids, then the content of each row. Nothing here listens for
 * changes, so refresh() has to be called after the tabs or their items change.
 */
#include "mainwindow/tab_strip_model.h"

#include "mainwindow/item_icon_face.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/main_window_model.h"

namespace vx {

namespace {

QList<QUuid> idsOf(const auto &rows)
{
    QList<QUuid> ids;
    for (const auto &row : rows) {
        ids << row.id;
    }
    return ids;
}

// The single move (from, to) that turns `before` into `after`, if one does.
std::optional<std::pair<qsizetype, qsizetype>> singleMove(const QList<QUuid> &before, const QList<QUuid> &after)
{
    // Lists of different length or in equal order are ruled out first: an added or closed tab is
    // no move, and neither is an unchanged strip.
    if (before.size() != after.size() || before == after) {
        return std::nullopt;
    }
    // Tries each pair of positions on a copy. Swapping two neighbours fits two pairs, and the
    // lower starting index is found first: A B to B A gives (0, 1).
    for (qsizetype from = 0; from < before.size(); ++from) {
        for (qsizetype to = 0; to < before.size(); ++to) {
            if (from == to) {
                continue;
            }
            QList<QUuid> moved = before;
            moved.move(from, to);
            if (moved == after) {
                return std::pair{from, to};
            }
        }
    }
    return std::nullopt;
}

} // namespace

TabStripModel::TabStripModel(MainFramePort &port, QObject *parent) : QAbstractListModel(parent), m_port(port)
{
    refresh();
}

TabStripModel::Row TabStripModel::rowFor(const MainTab &tab, bool active) const
{
    // A tab may have no current item; the title and icon are then asked for with none, and there
    // is no colour to look up.
    const std::optional<TabItem> item = tab.current();
    const std::optional<QString> color = item ? m_port.noteColor(*item) : std::nullopt;
    const ItemIconFace face = itemIconFace(item, color);
    return {tab.id, m_port.frameControls().title(item), face.symbol, face.dot, active};
}

void TabStripModel::refresh()
{
    m_tabs = m_port.frameControls().model().tabs();
    const QUuid activeId = m_tabs.active().id;
    QList<Row> rows;
    for (const MainTab &tab : m_tabs.tabs) {
        rows << rowFor(tab, tab.id == activeId);
    }
    const QList<QUuid> before = idsOf(m_rows);
    const QList<QUuid> after = idsOf(rows);
    if (before != after) {
        if (const auto move = singleMove(before, after)) {
            const auto [from, to] = *move;
            // Qt wants the row to insert before, counted while the moved row is still in place.
            // Moving row 0 to index 2 therefore passes 3, while moving row 2 to index 0 passes 0.
            beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {},
                          static_cast<int>(to > from ? to + 1 : to));
            m_rows.move(from, to);
            endMoveRows();
        } else {
            beginResetModel();
            m_rows = rows;
            endResetModel();
            return;
        }
    }
    // Both lists now hold the same ids in the same order, so index i means the same tab in each,
    // and only title, icon or active state can still differ.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_rows[i] != rows[i]) {
            m_rows[i] = rows[i];
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }
}

int TabStripModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TabStripModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TabIdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.title;
    case SymbolRole:
        return row.symbol;
    case DotColorRole:
        return row.dot;
    case ActiveRole:
        return row.active;
    default:
        return {};
    }
}

QHash<int, QByteArray> TabStripModel::roleNames() const
{
    return {{TabIdRole, "tabId"}, {TitleRole, "title"}, {SymbolRole, "symbol"}, {DotColorRole, "dotColor"},
            {ActiveRole, "active"}};
}

} // namespace vx
