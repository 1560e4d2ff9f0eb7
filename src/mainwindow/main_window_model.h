#pragma once

#include "library/library_order.h"
#include "library/library_row.h"
#include "library/pins.h"
#include "library/tab_item.h"
#include "mainwindow/board_view.h"
#include "mainwindow/main_tabs.h"
#include "platform/defaults.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vx {

// The views of the main window's right-hand panel, in the order of its titles.
enum class RightPanelTab { activity, stickies };

// "Atividade" or "Stickies", translated.
QString rightPanelLabel(RightPanelTab tab);
// "activity" or "stickies", as stored.
QString rightPanelStoredValue(RightPanelTab tab);

// The main window's state: its tabs, the sidebar and the right-hand panel
// with their widths, the library's order, open rows and pins, and what is
// being renamed, shared, coloured or confirmed. Each property has its own
// change signal: an assignment of an equal value notifies nobody, a change
// of a collection in place always notifies. The layout and the tabs are kept
// in the defaults under keys beginning "mainWindow.".
class MainWindowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool activityVisible READ activityVisible WRITE setActivityVisible NOTIFY activityVisibleChanged)
    Q_PROPERTY(double activityWidth READ activityWidth WRITE setActivityWidth NOTIFY activityWidthChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)
    Q_PROPERTY(SidebarMode sidebarMode READ sidebarMode WRITE setSidebarMode NOTIFY sidebarModeChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(qint64 hostVersion READ hostVersion WRITE setHostVersion NOTIFY hostVersionChanged)

public:
    // The sidebar's panes, in the order they are listed.
    enum class SidebarMode { files, search, pinned };
    Q_ENUM(SidebarMode)

    static constexpr double kSidebarWidth = 260;
    static constexpr double kSidebarMinWidth = 200;
    static constexpr double kSidebarMaxWidth = 400;
    static constexpr double kActivityWidth = 300;
    static constexpr double kActivityMinWidth = 260;
    static constexpr double kActivityMaxWidth = 420;

    static constexpr auto kSidebarVisibleKey = "mainWindow.sidebarVisible";
    static constexpr auto kSidebarWidthKey = "mainWindow.sidebarWidth";
    static constexpr auto kActivityVisibleKey = "mainWindow.activityVisible";
    static constexpr auto kActivityWidthKey = "mainWindow.activityWidth";
    static constexpr auto kRightTabKey = "mainWindow.rightTab";
    static constexpr auto kExpandedKey = "mainWindow.expanded";

    // "Arquivos", "Busca" or "Fixados", translated.
    static QString label(SidebarMode mode);
    // The symbol's name: "folder", "magnifyingglass" or "pin".
    static QString symbol(SidebarMode mode);
    static QString rawValue(SidebarMode mode);
    static std::optional<SidebarMode> modeFromRaw(QStringView raw);

    // Reads what is stored (a value of the wrong kind counts as absent;
    // widths are pulled into their ranges) and writes nothing.
    MainWindowModel(Defaults &defaults, MainTabs tabs, QObject *parent = nullptr);

    Defaults &defaults() const { return m_defaults; }

    bool activityVisible() const { return m_activityVisible; }
    void setActivityVisible(bool visible);
    double activityWidth() const { return m_activityWidth; }
    // Stored as given; only a read clamps it.
    void setActivityWidth(double width);

    const MainTabs &tabs() const { return m_tabs; }
    // Written only when the value changed.
    void setTabs(MainTabs tabs);
    void editTabs(const std::function<void(MainTabs &)> &change);

    bool sidebarVisible() const { return m_sidebarVisible; }
    void setSidebarVisible(bool visible);
    double sidebarWidth() const { return m_sidebarWidth; }
    void setSidebarWidth(double width);
    SidebarMode sidebarMode() const { return m_sidebarMode; }
    void setSidebarMode(SidebarMode mode);
    const std::optional<QString> &sidebarAllFor() const { return m_sidebarAllFor; }
    void setSidebarAllFor(std::optional<QString> projectId);
    const QString &searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);

    const LibraryOrder &order() const { return m_order; }
    void setOrder(const LibraryOrder &order);
    const QSet<QString> &expanded() const { return m_expanded; }
    void setExpanded(QSet<QString> keys);
    void editExpanded(const std::function<void(QSet<QString> &)> &change);
    // Pins save themselves (Pins::save); the model only notifies, on every
    // assignment.
    const Pins &pins() const { return m_pins; }
    void setPins(Pins pins);
    void editPins(const std::function<void(Pins &)> &change);

    const QHash<QString, BoardView> &boardViews() const { return m_boardViews; }
    void setBoardViews(QHash<QString, BoardView> views);
    void editBoardViews(const std::function<void(QHash<QString, BoardView> &)> &change);
    const std::optional<TabItem> &sharing() const { return m_sharing; }
    void setSharing(std::optional<TabItem> item);
    const std::optional<QString> &coloring() const { return m_coloring; }
    void setColoring(std::optional<QString> noteId);
    RightPanelTab rightTab() const { return m_rightTab; }
    void setRightTab(RightPanelTab tab);
    const std::optional<TabItem> &renaming() const { return m_renaming; }
    void setRenaming(std::optional<TabItem> item);
    const std::optional<LibraryRow::ID> &renamingRow() const { return m_renamingRow; }
    void setRenamingRow(std::optional<LibraryRow::ID> row);
    const std::optional<QString> &confirmingDelete() const { return m_confirmingDelete; }
    void setConfirmingDelete(std::optional<QString> projectId);
    const QSet<QUuid> &titleOffscreen() const { return m_titleOffscreen; }
    void setTitleOffscreen(QSet<QUuid> tabIds);
    void editTitleOffscreen(const std::function<void(QSet<QUuid> &)> &change);
    const QSet<QUuid> &authorshipOpen() const { return m_authorshipOpen; }
    void setAuthorshipOpen(QSet<QUuid> tabIds);
    void editAuthorshipOpen(const std::function<void(QSet<QUuid> &)> &change);
    qint64 hostVersion() const { return m_hostVersion; }
    void setHostVersion(qint64 version);

signals:
    void activityVisibleChanged();
    void activityWidthChanged();
    void tabsChanged();
    void sidebarVisibleChanged();
    void sidebarWidthChanged();
    void sidebarModeChanged();
    void sidebarAllForChanged();
    void searchQueryChanged();
    void orderChanged();
    void expandedChanged();
    void pinsChanged();
    void boardViewsChanged();
    void sharingChanged();
    void coloringChanged();
    void rightTabChanged();
    void renamingChanged();
    void renamingRowChanged();
    void confirmingDeleteChanged();
    void titleOffscreenChanged();
    void authorshipOpenChanged();
    void hostVersionChanged();

private:
    // Stores `value` and notifies through `changed` when it differs.
    template <typename T>
    void assign(T &field, T value, void (MainWindowModel::*changed)());
    void writeTabs();
    void writeExpanded();

    Defaults &m_defaults;
    bool m_activityVisible;
    double m_activityWidth;
    MainTabs m_tabs;
    bool m_sidebarVisible;
    double m_sidebarWidth;
    SidebarMode m_sidebarMode = SidebarMode::files;
    std::optional<QString> m_sidebarAllFor;
    QString m_searchQuery;
    LibraryOrder m_order;
    QSet<QString> m_expanded;
    Pins m_pins;
    QHash<QString, BoardView> m_boardViews;
    std::optional<TabItem> m_sharing;
    std::optional<QString> m_coloring;
    RightPanelTab m_rightTab;
    std::optional<TabItem> m_renaming;
    std::optional<LibraryRow::ID> m_renamingRow;
    std::optional<QString> m_confirmingDelete;
    QSet<QUuid> m_titleOffscreen;
    QSet<QUuid> m_authorshipOpen;
    qint64 m_hostVersion = 0;
};

} // namespace vx
