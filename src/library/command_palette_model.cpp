/*
 * Decides what the command palette lists for the typed query, tracks the selected row and reports
 * one outcome through the owner's callbacks. setQuery() stores the text, resets the selection,
 * starts the content search in open mode and drops the cached sections; sections() rebuilds them
 * on the next read, and flat(), selected() and move() count rows through it. Titles are matched
 * letter by letter on folded text, and hits from the content search follow in a section of their
 * own. choose(), perform() and cancel() copy the callbacks they need before close(), because the
 * owner may destroy the model while closing.
 */
#include "library/command_palette_model.h"

#include "platform/text_order.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vx {

namespace {

// The user-perceived characters of `text`.
QStringList graphemes(const QString &text)
{
    // Splitting by grapheme keeps a letter and its combining accent, or an emoji of several code
    // points, together as one unit to compare.
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

char32_t firstCodePoint(const QString &cluster)
{
    // Going through UCS-4 joins a surrogate pair into one code point, so letters outside the basic
    // plane are classified correctly. An empty cluster gives 0.
    const QList<uint> points = cluster.toUcs4();
    return points.isEmpty() ? 0 : points.first();
}

bool isBlank(const QString &cluster)
{
    return std::all_of(cluster.cbegin(), cluster.cend(), [](QChar c) { return c.isSpace(); });
}

// Narrower than QString::trimmed(): a line break or a no-break space at the ends is kept.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto spaceOrTab = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && spaceOrTab(text.at(from))) {
        ++from;
    }
    while (to > from && spaceOrTab(text.at(to - 1))) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

namespace {

// The query's folded characters without white space: what is looked for.
QStringList needleOf(const QString &query)
{
    QStringList needle = graphemes(TextFold::folded(query));
    // Without its white space, "no st" searches for the same letters as "nost".
    needle.erase(std::remove_if(needle.begin(), needle.end(), isBlank), needle.end());
    return needle;
}

// A title's folded characters, white space kept: where it is looked for.
QStringList haystackOf(const QString &title)
{
    return graphemes(TextFold::folded(title));
}

// Takes the first place for each letter after the previous hit and never goes back for a better
// one. Looking for "nb" in "novo board": n at 0 gives 1 + 8 + 6 = 15, b at 5 follows a space and
// gives 1 + 6, and the gap of four costs 3, so the sum is 19.
std::optional<int> scoreFolded(const QStringList &needle, const QStringList &haystack)
{
    if (needle.isEmpty()) {
        return std::nullopt;
    }
    int sum = 0;
    qsizetype from = 0;
    std::optional<qsizetype> previous;
    for (const QString &character : needle) {
        const qsizetype k = haystack.indexOf(character, from);
        // One letter without a place rejects the whole title, however well the others matched.
        if (k < 0) {
            return std::nullopt;
        }
        sum += 1;
        // The title's start also counts as a word's start, hence both bonuses; it is handled apart
        // because there is no character at k - 1 to look at.
        if (k == 0) {
            sum += 8 + 6;
        } else if (!QChar::isLetterOrNumber(firstCodePoint(haystack.at(k - 1)))) {
            sum += 6;
        }
        if (previous) {
            // The gap is counted in skipped characters and capped at 3. A late letter can
            // therefore add 1 - 3 = -2, and a sum below zero is still a match; only an empty
            // optional means none.
            sum += k == *previous + 1 ? 4 : -static_cast<int>(std::min<qsizetype>(k - *previous - 1, 3));
        }
        previous = k;
        from = k + 1;
    }
    return sum;
}

} // namespace

std::optional<int> FuzzyMatch::score(const QString &query, const QString &title)
{
    return scoreFolded(needleOf(query), haystackOf(title));
}

QString title(PaletteAction action)
{
    switch (action) {
    case PaletteAction::newSticky:
        return QCoreApplication::translate("CommandPalette", "Novo sticky");
    case PaletteAction::newBoard:
        return QCoreApplication::translate("CommandPalette", "Novo Board");
    case PaletteAction::newProject:
        return QCoreApplication::translate("CommandPalette", "Novo projeto");
    case PaletteAction::captures:
        return QCoreApplication::translate("CommandPalette", "Capturas");
    case PaletteAction::teamMap:
        return QCoreApplication::translate("CommandPalette", "Mapa da equipe");
    }
    return {};
}

QString title(PaletteItemAction action)
{
    switch (action) {
    case PaletteItemAction::openInNewTab:
        return QCoreApplication::translate("CommandPalette", "Abrir em aba nova");
    case PaletteItemAction::openLoose:
        return QCoreApplication::translate("CommandPalette", "Abrir solto");
    case PaletteItemAction::pin:
        return QCoreApplication::translate("CommandPalette", "Fixar");
    case PaletteItemAction::unpin:
        return QCoreApplication::translate("CommandPalette", "Desafixar");
    case PaletteItemAction::copyLink:
        return QCoreApplication::translate("CommandPalette", "Copiar link");
    }
    return {};
}

QList<PaletteAction> allPaletteActions()
{
    return {PaletteAction::newSticky, PaletteAction::newBoard, PaletteAction::newProject, PaletteAction::captures,
            PaletteAction::teamMap};
}

CommandPaletteModel::CommandPaletteModel(Mode mode, QList<PaletteEntry> catalog, QList<TabItem> recents,
                                         ContentSearch *search, SearchScope scope, QObject *parent)
    : QObject(parent), m_mode(mode), m_catalog(std::move(catalog)), m_recents(std::move(recents)),
      m_search(search), m_scope(std::move(scope))
{
    // The search may be absent; the model then lists only catalogue entries and actions.
    if (m_search) {
        connect(m_search, &ContentSearch::resultsChanged, this, &CommandPaletteModel::invalidate);
        connect(m_search, &ContentSearch::resultsQueryChanged, this, &CommandPaletteModel::invalidate);
        // The offline state does not enter the sections, so listeners are told to read again while
        // the cache stays.
        connect(m_search, &ContentSearch::offlineChanged, this, &CommandPaletteModel::resultsChanged);
    }
}

void CommandPaletteModel::setQuery(const QString &query)
{
    const bool changed = query != m_query;
    // Stored before the search is updated: for a short text update() emits its signals at once,
    // and a listener that reads sections() from there must get rows for the new query.
    m_query = query;
    setSelection(0);
    setItemActions(std::nullopt);
    // Link mode never starts a content search. An equal text does start one again here, although
    // it emits no queryChanged.
    if (m_mode == Mode::open && m_search) {
        m_search->update(m_query, m_scope);
    }
    if (changed) {
        emit queryChanged();
        invalidate();
    }
}

// The number is not checked against the rows; selected() answers none for one outside them.
void CommandPaletteModel::setSelection(int selection)
{
    if (selection != m_selection) {
        m_selection = selection;
        emit selectionChanged();
    }
}

void CommandPaletteModel::setItemActions(std::optional<QList<PaletteItemAction>> actions)
{
    if (actions != m_itemActions) {
        m_itemActions = std::move(actions);
        emit itemActionsChanged();
    }
}

void CommandPaletteModel::setActionSelection(int selection)
{
    if (selection != m_actionSelection) {
        m_actionSelection = selection;
        emit actionSelectionChanged();
    }
}

void CommandPaletteModel::invalidate()
{
    // Dropped before the signal, so that a listener asking for sections() gets a fresh list.
    m_sections.reset();
    emit resultsChanged();
}

// The reference points into the cache and ends with the next invalidate(), so copy what has to
// survive a change of query or search results.
const QList<PaletteSection> &CommandPaletteModel::sections() const
{
    if (!m_sections) {
        m_sections = computeSections();
    }
    return *m_sections;
}

QList<PaletteEntry> CommandPaletteModel::actions() const
{
    QList<PaletteEntry> out;
    if (m_mode == Mode::open) {
        for (PaletteAction action : allPaletteActions()) {
            out.append({title(action), QCoreApplication::translate("CommandPalette", "Ação"),
                        PaletteEntry::Target::of(action), std::nullopt, std::nullopt});
        }
    }
    return out;
}

QList<PaletteSection> CommandPaletteModel::computeSections() const
{
    const QString q = m_query.trimmed();
    QList<PaletteSection> out;
    // Without a query there is nothing to score: recent items come first, followed in open mode by
    // the actions.
    if (q.isEmpty()) {
        QHash<TabItem, const PaletteEntry *> byItem;
        for (const PaletteEntry &entry : m_catalog) {
            // The first catalogue entry of an item wins over later duplicates. The pointers stay
            // valid because the catalogue is not changed here.
            if (entry.target.isItem() && !byItem.contains(entry.target.item)) {
                byItem.insert(entry.target.item, &entry);
            }
        }
        PaletteSection recent{QCoreApplication::translate("CommandPalette", "Recentes"), {}};
        for (const TabItem &item : m_recents) {
            if (recent.entries.size() >= kRecentLimit) {
                break;
            }
            // A recent item that is no longer in the catalogue yields null and is skipped without
            // using up a place under the limit.
            if (const PaletteEntry *entry = byItem.value(item)) {
                recent.entries.append(*entry);
            }
        }
        // Link mode keeps the section even when it is empty, while open mode leaves it out.
        if (!recent.entries.isEmpty() || m_mode == Mode::link) {
            out.append(recent);
        }
        if (m_mode == Mode::open) {
            out.append({QCoreApplication::translate("CommandPalette", "Ações"), actions()});
        }
        return out;
    }

    struct Scored {
        int score;
        QCollatorSortKey key;
        const PaletteEntry *entry;
    };
    // Kept in a local because the scored rows hold pointers into this list until they are copied
    // into the section.
    const QList<PaletteEntry> acts = actions();
    const NaturalOrder &order = NaturalOrder::current();
    const QStringList needle = needleOf(q);
    // The catalogue stays as it is for the whole showing: its titles are
    // folded once, and a title's sort key made the first time it matches.
    if (m_haystacks.size() != m_catalog.size()) {
        m_haystacks.clear();
        m_haystacks.reserve(m_catalog.size());
        for (const PaletteEntry &entry : m_catalog) {
            m_haystacks.append(haystackOf(entry.title));
        }
        m_sortKeys.assign(m_catalog.size(), std::nullopt);
    }
    QList<Scored> scored;
    for (qsizetype i = 0; i < m_catalog.size(); ++i) {
        if (const std::optional<int> score = scoreFolded(needle, m_haystacks.at(i))) {
            std::optional<QCollatorSortKey> &key = m_sortKeys[static_cast<std::size_t>(i)];
            if (!key) {
                key = order.sortKey(m_catalog.at(i).title);
            }
            scored.append({*score, *key, &m_catalog.at(i)});
        }
    }
    // Actions compete with the items in one ranking instead of having a section of their own.
    for (const PaletteEntry &entry : acts) {
        if (const std::optional<int> score = scoreFolded(needle, haystackOf(entry.title))) {
            scored.append({*score, order.sortKey(entry.title), &entry});
        }
    }
    // Higher scores come first and equal scores follow the natural order of titles. The stable
    // sort leaves full ties as they were added, catalogue before actions.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &l, const Scored &r) {
        if (l.score != r.score) {
            return l.score > r.score;
        }
        return l.key.compare(r.key) < 0;
    });
    PaletteSection matches{QString(), {}};
    // Collects only items that made it under the limit, so one that was cut off can still appear
    // through its content.
    QSet<TabItem> items;
    for (const Scored &pair : scored) {
        if (matches.entries.size() >= kMatchLimit) {
            break;
        }
        matches.entries.append(*pair.entry);
        if (pair.entry->target.isItem()) {
            items.insert(pair.entry->target.item);
        }
    }
    // Added even without a match, so a typed query has this untitled section first.
    out.append(matches);
    const QList<PaletteEntry> content = contentEntries(q, items);
    if (!content.isEmpty()) {
        out.append({QCoreApplication::translate("CommandPalette", "No conteúdo"), content});
    }
    return out;
}

// The set is taken by value because it grows here: a second result for the same item is dropped
// just like one already matched by title.
QList<PaletteEntry> CommandPaletteModel::contentEntries(const QString &q, QSet<TabItem> excluding) const
{
    QList<PaletteEntry> out;
    // While a newer query waits for its answer, the search still holds the older results, and this
    // comparison keeps them out. It relies on both sides trimming the query the same way.
    if (m_mode == Mode::link || !m_search || m_search->resultsQuery() != q) {
        return out;
    }
    for (const SearchResult &result : m_search->results()) {
        // A result without a kind counts as a note, and a kind other than "project" or "board"
        // becomes a sticky.
        const QString kind = result.kind.value_or(QStringLiteral("note"));
        std::optional<TabItem> item;
        if (kind == u"project") {
            if (result.folder) {
                item = TabItem::project(result.folder->id);
            }
        } else if (result.noteId) {
            item = kind == u"board" ? TabItem::board(*result.noteId) : TabItem::sticky(*result.noteId);
        }
        if (!item || excluding.contains(*item)) {
            continue;
        }
        excluding.insert(*item);
        out.append({result.title,
                    result.folder ? std::optional<QString>(result.folder->name) : std::nullopt,
                    PaletteEntry::Target::of(*item), kind == u"note" ? result.color : std::nullopt, result});
    }
    return out;
}

QList<PaletteEntry> CommandPaletteModel::flat() const
{
    QList<PaletteEntry> out;
    for (const PaletteSection &section : sections()) {
        out.append(section.entries);
    }
    return out;
}

// The selection counts rows across section borders. With sections of 3 and 5 rows, selection 4
// passes the first and becomes index 1 in the second.
std::optional<PaletteEntry> CommandPaletteModel::selected() const
{
    qsizetype index = m_selection;
    if (index < 0) {
        return std::nullopt;
    }
    for (const PaletteSection &section : sections()) {
        if (index < section.entries.size()) {
            return section.entries.at(index);
        }
        index -= section.entries.size();
    }
    return std::nullopt;
}

bool CommandPaletteModel::offline() const
{
    return m_mode == Mode::open && m_search && m_search->offline() && !trimmedSpacesAndTabs(m_query).isEmpty();
}

void CommandPaletteModel::move(int delta)
{
    // While the overlay is shown the arrows move inside it, and the row underneath stays selected.
    if (m_itemActions) {
        const int n = static_cast<int>(m_itemActions->size());
        if (n > 0) {
            // The remainder takes the sign of the dividend in C++, so n is added once more: going
            // up from 0 among 5 gives -1, then 4.
            setActionSelection(((m_actionSelection + delta) % n + n) % n);
        }
        return;
    }
    qsizetype n = 0;
    for (const PaletteSection &section : sections()) {
        n += section.entries.size();
    }
    if (n > 0) {
        setSelection(static_cast<int>(((m_selection + delta) % n + n) % n));
    }
}

// Does nothing in link mode, without a selected row or on an action row.
void CommandPaletteModel::showItemActions()
{
    const std::optional<PaletteEntry> entry = selected();
    if (m_mode != Mode::open || !entry || !entry->target.isItem()) {
        return;
    }
    const TabItem &item = entry->target.item;
    QList<PaletteItemAction> list{PaletteItemAction::openInNewTab};
    if (item.kind == TabItem::Kind::sticky) {
        list.append(PaletteItemAction::openLoose);
    }
    // Without an isPinned callback the item is offered for pinning.
    list.append(isPinned && isPinned(item) ? PaletteItemAction::unpin : PaletteItemAction::pin);
    if (item.kind != TabItem::Kind::project) {
        list.append(PaletteItemAction::copyLink);
    }
    setItemActions(list);
    setActionSelection(0);
}

void CommandPaletteModel::close()
{
    // Set before the callback runs, so a cancel() caused by the closing itself, such as by lost
    // focus, finds the model finished and reports nothing.
    m_finished = true;
    if (onClose) {
        // The owner may tear the palette down from here.
        const auto call = onClose;
        call();
    }
}

void CommandPaletteModel::choose(OpenHow how)
{
    if (m_finished) {
        return;
    }
    const std::optional<PaletteEntry> entry = selected();
    // With the overlay open its selected action decides and `how` is ignored. An action index out
    // of range falls through to opening the row itself.
    if (m_itemActions && entry && entry->target.isItem() && m_actionSelection >= 0
        && m_actionSelection < m_itemActions->size()) {
        perform(m_itemActions->at(m_actionSelection), entry->target.item);
        return;
    }
    if (!entry) {
        return;
    }
    const PaletteEntry::Target target = entry->target;
    if (m_mode == Mode::link) {
        // Only a sticky can be linked; choosing another row leaves the palette open.
        if (target.isSticky()) {
            const auto pick = onPick;
            close();
            if (pick) {
                pick(target.item.id);
            }
        }
        return;
    }
    // Items other than stickies, and actions, cannot open loose and fall back to opening here.
    if (how == OpenHow::loose && !target.isSticky()) {
        how = OpenHow::here;
    }
    const auto open = onOpen;
    const auto scroll = onScrollToBlock;
    close();
    if (open) {
        open(target, how);
    }
    // Scrolling comes after opening and needs a search hit that names a block; a loose sticky is
    // not scrolled.
    if (how != OpenHow::loose && target.isSticky() && entry->snippet && entry->snippet->blockId && scroll) {
        scroll(target.item.id, *entry->snippet->blockId);
    }
}

// `item` is still read after close(), so it must not refer to something the owner destroys while
// closing.
void CommandPaletteModel::perform(PaletteItemAction action, const TabItem &item)
{
    if (m_finished) {
        return;
    }
    const auto open = onOpen;
    const auto act = onItemAction;
    close();
    switch (action) {
    case PaletteItemAction::openInNewTab:
        if (open) {
            open(PaletteEntry::Target::of(item), OpenHow::newTab);
        }
        break;
    case PaletteItemAction::openLoose:
        if (open) {
            open(PaletteEntry::Target::of(item), OpenHow::loose);
        }
        break;
    case PaletteItemAction::pin:
    case PaletteItemAction::unpin:
    case PaletteItemAction::copyLink:
        if (act) {
            act(item, action);
        }
        break;
    }
}

void CommandPaletteModel::cancel()
{
    if (m_finished) {
        return;
    }
    const auto pick = onPick;
    close();
    if (m_mode == Mode::link && pick) {
        pick(std::nullopt);
    }
}

} // namespace vx
