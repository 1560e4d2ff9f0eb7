/*
 * Feeds a QML list with the rows of a library pane. setRows brings in a new list through a keyed
 * update, while selection, renaming and the pinned count are kept beside the rows and worked out
 * in data() when a view asks. Because those values are not part of a row, each setter that changes
 * one announces its role over the whole list through changedAll. A view therefore sees a changed
 * selection or rename without any row being replaced.
 */
#include "mainwindow/library_rows_model.h"

#include "ui/keyed_rows.h"

#include <QSet>

namespace vx {

namespace {

QString styleName(LibraryRow::Style::Kind kind)
{
    using Kind = LibraryRow::Style::Kind;
    switch (kind) {
    case Kind::section:
        return QStringLiteral("section");
    case Kind::item:
        return QStringLiteral("item");
    case Kind::summary:
        return QStringLiteral("summary");
    case Kind::aggregate:
        return QStringLiteral("aggregate");
    case Kind::description:
        return QStringLiteral("description");
    case Kind::allStickies:
        return QStringLiteral("allStickies");
    }
    return {};
}

} // namespace

int LibraryRowsModel::height(const LibraryRow::Style &style)
{
    switch (style.kind) {
    case LibraryRow::Style::Kind::description:
        return 22;
    case LibraryRow::Style::Kind::section:
        return 26;
    default:
        return 32;
    }
}

// A row that opens has its click area start 16 beyond its content inset, which leaves the
// chevron's strip free: at depth 2 that is 52 against 36. Other rows take clicks from their left
// edge.
double LibraryRowsModel::clickInset(const LibraryRow &row)
{
    return row.expandable && row.expandKey ? row.depth * 16.0 + 20 : 0;
}

LibraryRowsModel::LibraryRowsModel(QObject *parent) : QAbstractListModel(parent) {}

int LibraryRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

bool LibraryRowsModel::selected(const LibraryRow &row) const
{
    using Kind = LibraryRow::Style::Kind;
    const Kind kind = row.style.kind;
    // Selection goes by item, not by row id, so two rows for the same item both show as selected.
    return m_selected && *m_selected == row.item && (kind == Kind::item || kind == Kind::summary || kind == Kind::aggregate);
}

QVariant LibraryRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const LibraryRow &row = m_rows.at(index.row());
    using Kind = LibraryRow::Style::Kind;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case StyleRole:
        return styleName(row.style.kind);
    case NumeralRole:
        return row.style.numeral;
    case KindLabelRole:
        return row.kindLabel.value_or(QString());
    case ExpandableRole:
        return row.expandable && row.expandKey.has_value();
    case ExpandedRole:
        return row.expanded;
    case ItemKeyRole:
        return row.item.dragString();
    case SelectedRole:
        return selected(row);
    case RenamingRole:
        // Goes by row id, so the rename field opens in one row even when its item is listed in
        // others.
        return m_renaming && *m_renaming == row.id();
    case DropProjectRole:
        // Empty here means the row takes no drops, whereas LibrarySidebarView::dropNote reads an
        // empty project as the loose zone, so the two must not be mixed up.
        return row.style.kind == Kind::item && row.item.kind == TabItem::Kind::project ? row.item.id : QString();
    case HasMenuRole:
        // The same three styles for which LibrarySidebarView::menuEntries builds entries; a change
        // in one belongs in the other.
        return row.style.kind == Kind::item || row.style.kind == Kind::summary || row.style.kind == Kind::aggregate;
    case RowHeightRole:
        return height(row.style);
    case InsetRole:
        return inset(row.depth);
    case ClickInsetRole:
        return clickInset(row);
    case GroupRole:
        return index.row() < m_pinnedCount ? QStringLiteral("pinned") : QStringLiteral("tree");
    case LastRole:
        return index.row() == m_rows.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryRowsModel::roleNames() const
{
    return {{TitleRole, "title"},
            {StyleRole, "rowStyle"},
            {NumeralRole, "numeral"},
            {KindLabelRole, "kindLabel"},
            {ExpandableRole, "expandable"},
            {ExpandedRole, "expanded"},
            {ItemKeyRole, "itemKey"},
            {SelectedRole, "selected"},
            {RenamingRole, "renaming"},
            {DropProjectRole, "dropProject"},
            {HasMenuRole, "hasMenu"},
            {RowHeightRole, "rowHeight"},
            {InsetRole, "inset"},
            {ClickInsetRole, "clickInset"},
            {GroupRole, "group"},
            {LastRole, "last"}};
}

std::optional<LibraryRow> LibraryRowsModel::at(int index) const
{
    if (index < 0 || index >= m_rows.size()) {
        return std::nullopt;
    }
    return m_rows.at(index);
}

// Group follows from position: with a count of 2, rows 0 and 1 are "pinned" and row 2 begins
// "tree". countChanged is emitted because the pinnedCount property notifies through it too.
void LibraryRowsModel::setPinnedCount(int count)
{
    if (count != m_pinnedCount) {
        m_pinnedCount = count;
        changedAll({GroupRole});
        emit countChanged();
    }
}

void LibraryRowsModel::setRows(const QList<LibraryRow> &given)
{
    const int before = count();
    // An identity is listed once, where it first comes.
    QSet<LibraryRow::ID> seen;
    seen.reserve(given.size());
    QList<LibraryRow> rows;
    rows.reserve(given.size());
    for (const LibraryRow &row : given) {
        if (!seen.contains(row.id())) {
            seen.insert(row.id());
            rows.append(row);
        }
    }
    // The old order has to be noted now, since the update below changes m_rows in place.
    QList<LibraryRow::ID> order;
    for (const LibraryRow &row : std::as_const(m_rows)) {
        order << row.id();
    }
    KeyedRows::update(*this, m_rows, rows, [](const LibraryRow &row) { return row.id(); });
    // A view may have made a row's delegate in any of the steps above, when
    // another row was last: every row hears which one is last once the rows
    // are in place.
    bool same = order.size() == m_rows.size();
    for (qsizetype i = 0; same && i < order.size(); ++i) {
        same = order.at(i) == m_rows.at(i).id();
    }
    // Growing from a, b to a, b, c counts as a change of order, so b's delegate learns that it is
    // no longer last.
    if (!same) {
        changedAll({LastRole});
    }
    if (count() != before) {
        emit countChanged();
    }
}

void LibraryRowsModel::setSelected(const std::optional<TabItem> &item)
{
    if (item != m_selected) {
        m_selected = item;
        changedAll({SelectedRole});
    }
}

void LibraryRowsModel::setRenaming(const std::optional<LibraryRow::ID> &row)
{
    if (row != m_renaming) {
        m_renaming = row;
        changedAll({RenamingRole});
    }
}

void LibraryRowsModel::changedAll(const QList<int> &roles)
{
    // An empty list has no first or last index to give to dataChanged.
    if (!m_rows.isEmpty()) {
        emit dataChanged(index(0), index(count() - 1), roles);
    }
}

} // namespace vx
