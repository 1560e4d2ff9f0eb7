/*
 * Holds the state the main window's views show, restores the saved part of it from the defaults
 * when built, and writes that part back as it changes. Most setters go through one helper that
 * stores the value and signals only on a difference; the edit functions instead hand the live
 * container to a callback and signal every time. Where a value is persisted here, the field
 * changes first, then the signal goes out, then the defaults are written, so a directly connected
 * slot sees the new field but not yet the new stored value.
 */
#include "mainwindow/main_window_model.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace vx {

namespace {

// A stored width that is a finite number, pulled into its range; else the
// default.
double storedWidth(const Defaults &defaults, const char *key, double fallback, double low, double high)
{
    const auto stored = defaults.doubleValue(QLatin1String(key));
    // The finite check has to come before the clamp: NaN compares false with both bounds, so the
    // clamp would return it unchanged. An infinite value also takes the fallback rather than the
    // nearest bound.
    if (!stored || !std::isfinite(*stored)) {
        return fallback;
    }
    // With a range of 200 to 400, a stored 900 comes back as 400 and a stored 50 as 200. The
    // bounds must be passed in order, low not above high.
    return std::clamp(*stored, low, high);
}

// Only the exact text for stickies selects that tab; a missing key or unknown text gives the
// activity tab.
RightPanelTab storedRightTab(const Defaults &defaults)
{
    const auto stored = defaults.stringValue(QLatin1String(MainWindowModel::kRightTabKey));
    return stored == rightPanelStoredValue(RightPanelTab::stickies) ? RightPanelTab::stickies
                                                                    : RightPanelTab::activity;
}

QSet<QString> storedExpanded(const Defaults &defaults)
{
    const auto stored = defaults.stringListValue(QLatin1String(MainWindowModel::kExpandedKey));
    return stored ? QSet<QString>(stored->cbegin(), stored->cend()) : QSet<QString>();
}

} // namespace

QString rightPanelLabel(RightPanelTab tab)
{
    return tab == RightPanelTab::stickies ? QCoreApplication::translate("MainWindowModel", "Stickies")
                                          : QCoreApplication::translate("MainWindowModel", "Atividade");
}

// Written to the defaults and compared on restore, so it stays untranslated, unlike the label: a
// saved choice survives a change of language, but not a change of these words.
QString rightPanelStoredValue(RightPanelTab tab)
{
    return tab == RightPanelTab::stickies ? QStringLiteral("stickies") : QStringLiteral("activity");
}

namespace {

struct ModeNames {
    MainWindowModel::SidebarMode mode;
    const char *raw;
    const char *symbol;
    const char *label;
};

// Each mode needs a row here, because namesOf() dereferences its search result without checking
// for the end. The labels are only marked for extraction; label() translates them on each call,
// under the same "MainWindowModel" context.
constexpr std::array<ModeNames, 3> kModes{{
    {MainWindowModel::SidebarMode::files, "files", "folder", QT_TRANSLATE_NOOP("MainWindowModel", "Arquivos")},
    {MainWindowModel::SidebarMode::search, "search", "magnifyingglass",
     QT_TRANSLATE_NOOP("MainWindowModel", "Busca")},
    {MainWindowModel::SidebarMode::pinned, "pinned", "pin", QT_TRANSLATE_NOOP("MainWindowModel", "Fixados")},
}};

const ModeNames &namesOf(MainWindowModel::SidebarMode mode)
{
    return *std::find_if(kModes.cbegin(), kModes.cend(), [mode](const ModeNames &names) { return names.mode == mode; });
}

} // namespace

QString MainWindowModel::label(SidebarMode mode)
{
    return QCoreApplication::translate("MainWindowModel", namesOf(mode).label);
}

QString MainWindowModel::symbol(SidebarMode mode)
{
    return QLatin1String(namesOf(mode).symbol);
}

QString MainWindowModel::rawValue(SidebarMode mode)
{
    return QLatin1String(namesOf(mode).raw);
}

// The match is exact and case-sensitive: "search" finds its mode, while "Search" gives none.
std::optional<MainWindowModel::SidebarMode> MainWindowModel::modeFromRaw(QStringView raw)
{
    for (const ModeNames &names : kModes) {
        if (raw == QLatin1String(names.raw)) {
            return names.mode;
        }
    }
    return std::nullopt;
}

// Fields are filled directly, so construction signals nothing, and a width pulled into its range
// is not written back. The tabs come from the caller instead of being read here. With nothing
// stored, the sidebar shows and the activity panel is hidden.
MainWindowModel::MainWindowModel(Defaults &defaults, MainTabs tabs, QObject *parent)
    : QObject(parent),
      m_defaults(defaults),
      m_activityVisible(defaults.boolValue(QLatin1String(kActivityVisibleKey)).value_or(false)),
      m_activityWidth(
          storedWidth(defaults, kActivityWidthKey, kActivityWidth, kActivityMinWidth, kActivityMaxWidth)),
      m_tabs(std::move(tabs)),
      m_sidebarVisible(defaults.boolValue(QLatin1String(kSidebarVisibleKey)).value_or(true)),
      m_sidebarWidth(storedWidth(defaults, kSidebarWidthKey, kSidebarWidth, kSidebarMinWidth, kSidebarMaxWidth)),
      m_order(LibraryOrder::load(defaults)),
      m_expanded(storedExpanded(defaults)),
      m_pins(defaults),
      m_rightTab(storedRightTab(defaults))
{
}

template <typename T>
void MainWindowModel::assign(T &field, T value, void (MainWindowModel::*changed)())
{
    // Not-equal rather than equal: a width that is not a number always
    // counts as changed.
    const bool differs = !(field == value);
    // The comparison above must precede this move, which overwrites the old value; the signal
    // follows it so that slots read the new one.
    field = std::move(value);
    if (differs) {
        emit(this->*changed)();
    }
}

void MainWindowModel::setActivityVisible(bool visible)
{
    assign(m_activityVisible, visible, &MainWindowModel::activityVisibleChanged);
    m_defaults.setBool(QLatin1String(kActivityVisibleKey), visible);
}

// The width is kept and stored as given; its range is applied only when a model is next built from
// the defaults.
void MainWindowModel::setActivityWidth(double width)
{
    assign(m_activityWidth, width, &MainWindowModel::activityWidthChanged);
    m_defaults.setDouble(QLatin1String(kActivityWidthKey), width);
}

void MainWindowModel::setTabs(MainTabs tabs)
{
    if (tabs == m_tabs) {
        return;
    }
    m_tabs = std::move(tabs);
    emit tabsChanged();
    writeTabs();
}

// Signals even when the callback changed nothing, but compares with a copy taken beforehand so
// that the defaults are written only for a real difference.
void MainWindowModel::editTabs(const std::function<void(MainTabs &)> &change)
{
    const MainTabs before = m_tabs;
    change(m_tabs);
    emit tabsChanged();
    if (m_tabs != before) {
        writeTabs();
    }
}

void MainWindowModel::writeTabs()
{
    m_defaults.setString(QLatin1String(MainTabs::kDefaultsKey), QString::fromUtf8(m_tabs.toJson()));
}

void MainWindowModel::setSidebarVisible(bool visible)
{
    assign(m_sidebarVisible, visible, &MainWindowModel::sidebarVisibleChanged);
    m_defaults.setBool(QLatin1String(kSidebarVisibleKey), visible);
}

void MainWindowModel::setSidebarWidth(double width)
{
    assign(m_sidebarWidth, width, &MainWindowModel::sidebarWidthChanged);
    m_defaults.setDouble(QLatin1String(kSidebarWidthKey), width);
}

// Not written to the defaults, so the chosen mode lasts only as long as this model.
void MainWindowModel::setSidebarMode(SidebarMode mode)
{
    assign(m_sidebarMode, mode, &MainWindowModel::sidebarModeChanged);
}

void MainWindowModel::setSidebarAllFor(std::optional<QString> projectId)
{
    assign(m_sidebarAllFor, std::move(projectId), &MainWindowModel::sidebarAllForChanged);
}

void MainWindowModel::setSearchQuery(const QString &query)
{
    assign(m_searchQuery, query, &MainWindowModel::searchQueryChanged);
}

void MainWindowModel::setOrder(const LibraryOrder &order)
{
    assign(m_order, order, &MainWindowModel::orderChanged);
    m_order.save(m_defaults);
}

void MainWindowModel::setExpanded(QSet<QString> keys)
{
    assign(m_expanded, std::move(keys), &MainWindowModel::expandedChanged);
    writeExpanded();
}

void MainWindowModel::editExpanded(const std::function<void(QSet<QString> &)> &change)
{
    change(m_expanded);
    emit expandedChanged();
    writeExpanded();
}

// A QSet iterates in no fixed order; sorting makes equal sets store the same list, so b and a are
// always written as a, b.
void MainWindowModel::writeExpanded()
{
    QStringList keys(m_expanded.cbegin(), m_expanded.cend());
    keys.sort();
    m_defaults.setStringList(QLatin1String(kExpandedKey), keys);
}

// Replaces the pins without comparing, so even an equal set signals.
void MainWindowModel::setPins(Pins pins)
{
    m_pins = std::move(pins);
    emit pinsChanged();
}

void MainWindowModel::editPins(const std::function<void(Pins &)> &change)
{
    change(m_pins);
    emit pinsChanged();
}

void MainWindowModel::setBoardViews(QHash<QString, BoardView> views)
{
    assign(m_boardViews, std::move(views), &MainWindowModel::boardViewsChanged);
}

void MainWindowModel::editBoardViews(const std::function<void(QHash<QString, BoardView> &)> &change)
{
    change(m_boardViews);
    emit boardViewsChanged();
}

void MainWindowModel::setSharing(std::optional<TabItem> item)
{
    assign(m_sharing, std::move(item), &MainWindowModel::sharingChanged);
}

void MainWindowModel::setColoring(std::optional<QString> noteId)
{
    assign(m_coloring, std::move(noteId), &MainWindowModel::coloringChanged);
}

void MainWindowModel::setRightTab(RightPanelTab tab)
{
    assign(m_rightTab, tab, &MainWindowModel::rightTabChanged);
    m_defaults.setString(QLatin1String(kRightTabKey), rightPanelStoredValue(tab));
}

void MainWindowModel::setRenaming(std::optional<TabItem> item)
{
    assign(m_renaming, std::move(item), &MainWindowModel::renamingChanged);
}

void MainWindowModel::setRenamingRow(std::optional<LibraryRow::ID> row)
{
    assign(m_renamingRow, std::move(row), &MainWindowModel::renamingRowChanged);
}

void MainWindowModel::setConfirmingDelete(std::optional<QString> projectId)
{
    assign(m_confirmingDelete, std::move(projectId), &MainWindowModel::confirmingDeleteChanged);
}

void MainWindowModel::setTitleOffscreen(QSet<QUuid> tabIds)
{
    assign(m_titleOffscreen, std::move(tabIds), &MainWindowModel::titleOffscreenChanged);
}

// Adding a tab id that is already in the set still signals, whereas setTitleOffscreen() with an
// equal set stays silent.
void MainWindowModel::editTitleOffscreen(const std::function<void(QSet<QUuid> &)> &change)
{
    change(m_titleOffscreen);
    emit titleOffscreenChanged();
}

void MainWindowModel::setAuthorshipOpen(QSet<QUuid> tabIds)
{
    assign(m_authorshipOpen, std::move(tabIds), &MainWindowModel::authorshipOpenChanged);
}

void MainWindowModel::editAuthorshipOpen(const std::function<void(QSet<QUuid> &)> &change)
{
    change(m_authorshipOpen);
    emit authorshipOpenChanged();
}

// Passing the current number signals nothing, so a caller that wants views to refresh must pass a
// different one.
void MainWindowModel::setHostVersion(qint64 version)
{
    assign(m_hostVersion, version, &MainWindowModel::hostVersionChanged);
}

} // namespace vx
