#pragma once

#include "library/library_row.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vx {

// One list of the library sidebar: its rows keyed by their identity. A new
// list is brought in by removing, moving, inserting and changing rows, never
// by a reset, so that an open rename field and the scroll position stay.
class LibraryRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the library sidebar's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // How many rows at the top make the pinned section.
    Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY countChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        // "item", "summary", "aggregate", "description", "allStickies", "section".
        StyleRole,
        NumeralRole,
        KindLabelRole,
        // The chevron shows: the row opens and closes with its key.
        ExpandableRole,
        ExpandedRole,
        ItemKeyRole,
        // Of the active tab's current item; only the item, summary and
        // aggregate styles.
        SelectedRole,
        RenamingRole,
        // A project's id where stickies can be dropped onto the row.
        DropProjectRole,
        HasMenuRole,
        RowHeightRole,
        // Leading inset of the row's content and of its click area.
        InsetRole,
        ClickInsetRole,
        // "pinned" for the files pane's pinned section, else "tree".
        GroupRole,
        // The list's last row, which the files pane keeps its loose zone
        // under. Told by the model as rows come, go and move, so no row's
        // height hangs on the view's own count and index while it lays out.
        LastRole,
    };
    Q_ENUM(Role)

    // The row heights and insets of the styles.
    static int height(const LibraryRow::Style &style);
    static double inset(int depth) { return depth * 16.0 + 4; }
    static double clickInset(const LibraryRow &row);

    explicit LibraryRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<LibraryRow> &rows() const { return m_rows; }
    // The row at a position; none outside the list.
    std::optional<LibraryRow> at(int index) const;
    // Rows before this position belong to the pinned section.
    int pinnedCount() const { return m_pinnedCount; }
    void setPinnedCount(int count);

    // Makes the list read `rows`.
    void setRows(const QList<LibraryRow> &rows);
    void setSelected(const std::optional<TabItem> &item);
    void setRenaming(const std::optional<LibraryRow::ID> &row);

signals:
    void countChanged();

private:
    friend struct KeyedRows;

    bool selected(const LibraryRow &row) const;
    void changedAll(const QList<int> &roles);

    QList<LibraryRow> m_rows;
    int m_pinnedCount = 0;
    std::optional<TabItem> m_selected;
    std::optional<LibraryRow::ID> m_renaming;
};

} // namespace vx
