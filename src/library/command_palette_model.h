#pragma once

#include "library/content_search.h"
#include "library/tab_item.h"
#include "service/search_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QCollatorSortKey>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vx {

// The palette's scorer: how well a few typed letters match a title.
namespace FuzzyMatch {

// The greedy left-to-right match of the folded query (white space dropped)
// in the folded title: +1 per letter, +8 at the title's start, +6 at a
// word's start, +4 for a letter right after the previous one, and up to −3
// for a gap. None when a letter is missing or the query is blank.
std::optional<int> score(const QString &query, const QString &title);

} // namespace FuzzyMatch

// The five things the palette runs, in their listed order.
enum class PaletteAction { newSticky, newBoard, newProject, captures, teamMap };
// What the palette does to one listed item.
enum class PaletteItemAction { openInNewTab, openLoose, pin, unpin, copyLink };

QString title(PaletteAction action);
QString title(PaletteItemAction action);
QList<PaletteAction> allPaletteActions();

// One row of the palette: an item to open or an action to run.
struct PaletteEntry {
    struct Target {
        enum class Kind { item, action };
        Kind kind = Kind::item;
        TabItem item;
        PaletteAction action = PaletteAction::newSticky;

        static Target of(TabItem item) { return {Kind::item, std::move(item), PaletteAction::newSticky}; }
        static Target of(PaletteAction action) { return {Kind::action, TabItem(), action}; }
        bool isItem() const { return kind == Kind::item; }
        bool isSticky() const { return kind == Kind::item && item.kind == TabItem::Kind::sticky; }
        bool operator==(const Target &) const = default;
    };

    QString title;
    std::optional<QString> context;
    Target target;
    std::optional<QString> color;
    std::optional<SearchResult> snippet;

    bool operator==(const PaletteEntry &) const = default;
};

struct PaletteSection {
    QString title;
    QList<PaletteEntry> entries;
    bool operator==(const PaletteSection &) const = default;
};

// The command palette of one showing: its query, selection and item-action
// overlay, the sections it lists for the query, and the one outcome it hands
// to its owner through the callbacks. It opens, pins and copies nothing
// itself. Main thread only.
class CommandPaletteModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentLimit = 8;
    static constexpr int kMatchLimit = 50;

    enum class Mode { open, link };
    enum class OpenHow { here, newTab, loose };

    CommandPaletteModel(Mode mode, QList<PaletteEntry> catalog, QList<TabItem> recents, ContentSearch *search,
                        SearchScope scope, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    const QString &query() const { return m_query; }
    // Every assignment, of an equal text too, selects the first row, hides
    // the overlay and (in open mode) restarts the full-text search.
    void setQuery(const QString &query);
    int selection() const { return m_selection; }
    void setSelection(int selection);
    const std::optional<QList<PaletteItemAction>> &itemActions() const { return m_itemActions; }
    void setItemActions(std::optional<QList<PaletteItemAction>> actions);
    int actionSelection() const { return m_actionSelection; }
    void setActionSelection(int selection);
    bool finished() const { return m_finished; }
    void setFinished() { m_finished = true; }

    // What the query lists; worked out once per query and per answer of
    // the full-text search.
    const QList<PaletteSection> &sections() const;
    QList<PaletteEntry> flat() const;
    std::optional<PaletteEntry> selected() const;
    bool offline() const;

    void move(int delta);
    void choose(OpenHow how);
    void showItemActions();
    void perform(PaletteItemAction action, const TabItem &item);
    // Ends the showing without a choice (Escape, lost focus): closes and, in
    // link mode, answers none. Nothing once finished.
    void cancel();

    std::function<void(const PaletteEntry::Target &, OpenHow)> onOpen;
    std::function<void(const TabItem &, PaletteItemAction)> onItemAction;
    std::function<bool(const TabItem &)> isPinned;
    std::function<void(std::optional<QString>)> onPick;
    std::function<void()> onClose;
    std::function<void(const QString &stickyId, const QString &blockId)> onScrollToBlock;

signals:
    void queryChanged();
    void selectionChanged();
    void itemActionsChanged();
    void actionSelectionChanged();
    // The sections or the offline notice may read differently.
    void resultsChanged();

private:
    QList<PaletteSection> computeSections() const;
    QList<PaletteEntry> contentEntries(const QString &q, QSet<TabItem> excluding) const;
    QList<PaletteEntry> actions() const;
    void invalidate();
    void close();

    Mode m_mode;
    QString m_query;
    int m_selection = 0;
    std::optional<QList<PaletteItemAction>> m_itemActions;
    int m_actionSelection = 0;
    QList<PaletteEntry> m_catalog;
    QList<TabItem> m_recents;
    bool m_finished = false;
    QPointer<ContentSearch> m_search;
    SearchScope m_scope;
    mutable std::optional<QList<PaletteSection>> m_sections;
    // The catalogue's titles folded into characters, and their sort keys.
    mutable QList<QStringList> m_haystacks;
    mutable std::vector<std::optional<QCollatorSortKey>> m_sortKeys;
};

} // namespace vx
