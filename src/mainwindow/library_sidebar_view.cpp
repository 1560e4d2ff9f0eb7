/*
 * Joins the library sidebar's QML to the window's model, the note store and the application.
 * Signals from the model lead to refresh, which rereads selection, rows, search and outlines; the
 * clicks, menus, renames and drops that come back go out through the ports, and the lists change
 * when the model or store is read again. Two flags steer the search: m_shown holds queries back
 * while the sidebar is hidden, and m_everywhere lifts the active tab's scope until another item
 * becomes current. Work that can outlast the view checks m_alive before touching it.
 */
#include "mainwindow/library_sidebar_view.h"

#include "library/content_search.h"
#include "library/library_aggregates.h"
#include "library/search_client.h"
#include "mainwindow/item_menu_host.h"
#include "mainwindow/library_port.h"
#include "mainwindow/library_sidebar_rules.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/main_window_model.h"
#include "mainwindow/renaming.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "stores/notes_store.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQuickItem>

namespace vx {

namespace {

using Mode = MainWindowModel::SidebarMode;
// Labels and symbols follow this order and setMode takes a position in it, while mode() gives out
// the enumerator's own value. The two agree only as long as this order matches the values of
// SidebarMode.
constexpr Mode kModes[] = {Mode::files, Mode::search, Mode::pinned};

OpenFlags flagsOf(int modifiers)
{
    return OpenFlags::from(Qt::KeyboardModifiers(modifiers));
}

ItemMenuEntry menuAction(QString key, QString title, std::function<void()> run)
{
    ItemMenuEntry entry;
    entry.key = std::move(key);
    entry.title = std::move(title);
    entry.action = std::move(run);
    return entry;
}

} // namespace

LibrarySidebarView::LibrarySidebarView(MainFramePort &frame, LibraryPort &port, QObject *parent)
    : QObject(parent), m_frame(frame), m_port(port)
{
    MainWindowModel &model = m_frame.frameControls().model();
    const auto reread = [this] { refresh(); };
    connect(&model, &MainWindowModel::tabsChanged, this, reread);
    connect(&model, &MainWindowModel::orderChanged, this, reread);
    connect(&model, &MainWindowModel::expandedChanged, this, reread);
    connect(&model, &MainWindowModel::pinsChanged, this, reread);
    connect(&model, &MainWindowModel::sidebarAllForChanged, this, reread);
    // refresh searches by itself only when the active item has changed, so coming to the search
    // pane asks for the current query explicitly.
    connect(&model, &MainWindowModel::sidebarModeChanged, this, [this] {
        refresh();
        if (m_frame.frameControls().model().sidebarMode() == Mode::search) {
            searchNow();
        }
    });
    // The rows are read right after asking: until the service answers this very query, remote()
    // gives none and the local matches show.
    connect(&model, &MainWindowModel::searchQueryChanged, this, [this] {
        searchNow();
        readSearch();
    });
    // The row id counts only while a rename is under way, so one left over in the model opens no
    // field. All three lists get it, and the one holding that row shows the field.
    const auto renamed = [this] {
        const MainWindowModel &model = m_frame.frameControls().model();
        const std::optional<LibraryRow::ID> row = model.renaming() ? model.renamingRow() : std::nullopt;
        m_files.setRenaming(row);
        m_searchRows.setRenaming(row);
        m_pinned.setRenaming(row);
    };
    connect(&model, &MainWindowModel::renamingChanged, this, renamed);
    connect(&model, &MainWindowModel::renamingRowChanged, this, renamed);
    connect(&m_port.libraryControls().libraryAggregates(), &LibraryAggregates::treesChanged, this, [this] { readFiles(); });
    // Has to come before refresh, which reads m_search. The two calls after it fill in the
    // starting state, since the connections above report later changes only.
    watchSearch();
    renamed();
    refresh();
}

// When m_alive is released along with the members, the weak pointers held by menu actions, the
// tear-off click and the delete task no longer lock. That is the test those callbacks make before
// going on.
LibrarySidebarView::~LibrarySidebarView()
{
    *m_alive = false;
}

void LibrarySidebarView::watchSearch()
{
    m_search = m_port.libraryControls().contentSearch();
    if (!m_search) {
        return;
    }
    const auto reread = [this] { readSearch(); };
    connect(m_search, &ContentSearch::resultsChanged, this, reread);
    connect(m_search, &ContentSearch::resultsQueryChanged, this, reread);
    connect(m_search, &ContentSearch::offlineChanged, this, reread);
    connect(m_search, &ContentSearch::failedChanged, this, reread);
    connect(m_search, &ContentSearch::searchingChanged, this, reread);
}

int LibrarySidebarView::mode() const
{
    return static_cast<int>(m_frame.frameControls().model().sidebarMode());
}

QStringList LibrarySidebarView::modeLabels()
{
    QStringList labels;
    for (const Mode mode : kModes) {
        labels << MainWindowModel::label(mode);
    }
    return labels;
}

QStringList LibrarySidebarView::modeSymbols()
{
    QStringList symbols;
    for (const Mode mode : kModes) {
        symbols << MainWindowModel::symbol(mode);
    }
    return symbols;
}

// Names what the toggle would do next, not how the list stands: while scoped it offers all
// projects, otherwise it offers the focused one.
QString LibrarySidebarView::scopeLabel() const
{
    if (m_scoped) {
        return tr("Todos os projetos");
    }
    //: The scope toggle that narrows the list to one project; %1 is its name.
    return tr("Só %1").arg(m_focusedName.value_or(QString()));
}

void LibrarySidebarView::setInvites(QAbstractItemModel *invites)
{
    if (m_invites) {
        // Without this, a replaced model would go on announcing its rows as invites of this view.
        disconnect(m_invites, nullptr, this, nullptr);
    }
    m_invites = invites;
    if (invites) {
        const auto counted = [this] { emit invitesChanged(); };
        connect(invites, &QAbstractItemModel::rowsInserted, this, counted);
        connect(invites, &QAbstractItemModel::rowsRemoved, this, counted);
        connect(invites, &QAbstractItemModel::modelReset, this, counted);
    }
    emit invitesChanged();
}

void LibrarySidebarView::setInviteViews(QQmlComponent *row, QQmlComponent *badge)
{
    m_inviteRow = row;
    m_inviteBadge = badge;
    emit invitesChanged();
}

QString LibrarySidebarView::query() const
{
    return m_frame.frameControls().model().searchQuery();
}

QString LibrarySidebarView::userName() const
{
    return m_port.userName();
}

QString LibrarySidebarView::userEmail() const
{
    return m_port.userEmail().value_or(QString());
}

bool LibrarySidebarView::helpEnabled() const
{
    return m_port.hasShortcuts();
}

bool LibrarySidebarView::settingsEnabled() const
{
    return m_port.hasSettings();
}

std::optional<TabItem> LibrarySidebarView::activeItem() const
{
    return m_frame.frameControls().model().tabs().active().current();
}

void LibrarySidebarView::setShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    // Set before the calls below, as both readOutlines and searchNow look at it. Queries changed
    // while hidden were not sent, so showing the search pane sends the current one.
    m_shown = shown;
    readOutlines();
    if (shown && m_frame.frameControls().model().sidebarMode() == Mode::search) {
        searchNow();
    }
}

void LibrarySidebarView::refresh()
{
    const std::optional<TabItem> item = activeItem();
    // Selection goes in before the rows, so that a row inserted below is already read with the
    // right state.
    m_files.setSelected(item);
    m_searchRows.setSelected(item);
    m_pinned.setSelected(item);
    readFiles();
    readPinned();
    // The search scope follows the active tab, so another current item drops "everywhere" and asks
    // again. Comparing with m_searchedItem keeps changes of pins, order or expansion from
    // repeating the query.
    if (m_frame.frameControls().model().sidebarMode() == Mode::search && item != m_searchedItem) {
        m_everywhere = false;
        searchNow();
    }
    readSearch();
    readOutlines();
    emit changed();
}

void LibrarySidebarView::readFiles()
{
    const NotesStore &store = m_frame.items().noteActions().store();
    const MainWindowModel &model = m_frame.frameControls().model();
    const LibrarySidebarRules::Files files =
        LibrarySidebarRules::files(store.visible(), store.folders(), m_port.libraryControls().focusedProject(), model.sidebarAllFor(),
                                   model.order(), model.expanded(), model.pins().items, m_port.libraryControls().libraryAggregates().trees());
    std::optional<QString> name = files.focused ? std::optional(files.focused->name) : std::nullopt;
    // Noted before the members are overwritten. readFiles also runs on its own when the trees
    // change, and then nothing else would tell the view of a new scope or project name.
    const bool changedScope = name != m_focusedName || files.scoped != m_scoped;
    m_focusedName = std::move(name);
    m_scoped = files.scoped;
    m_files.setRows(files.pinned + files.tree);
    // Pinned rows lead the joined list, so their number marks the boundary: 2 pinned and 5 tree
    // rows make 7, with the tree starting at row 2. It is set after the rows it describes.
    m_files.setPinnedCount(int(files.pinned.size()));
    if (changedScope) {
        emit changed();
    }
}

void LibrarySidebarView::readPinned()
{
    const NotesStore &store = m_frame.items().noteActions().store();
    m_pinned.setRows(LibrarySidebarRules::pinnedPane(m_frame.frameControls().model().pins().items, store.visible(), store.folders()));
}

// Fills one of the two lists and clears the other, so hits and local matches do not show together;
// openFirst relies on m_remoteShown to know which one is in use.
void LibrarySidebarView::readSearch()
{
    const NotesStore &store = m_frame.items().noteActions().store();
    const QString &query = m_frame.frameControls().model().searchQuery();
    const std::optional<QList<SearchResult>> remote = LibrarySidebarRules::remote(m_search, query);
    if (remote) {
        m_hits.setHits(*remote);
        m_searchRows.setRows({});
    } else {
        m_hits.setHits({});
        m_searchRows.setRows(LibraryTree::search(query, store.visible(), store.folders().values()));
    }
    // A present but empty remote list is an answer in its own right: it leads to "nothing found",
    // not back to the local matches.
    const bool listEmpty = remote ? remote->isEmpty() : m_searchRows.count() == 0;
    const bool nothing = LibrarySidebarRules::nothingFound(listEmpty, query, m_search);
    const bool offline = LibrarySidebarRules::offlineNote(m_search, query);
    // Without a service there is no scope to name, because the local search goes over all visible
    // notes and folders.
    const std::optional<QString> scope =
        m_search ? LibrarySidebarRules::scopeName(searchScope(), query, store.visible(), store.folders()) : std::nullopt;
    //: Under the search field: the search looks only in the board or project of the active tab, %1 its name.
    m_scopeNote = scope ? tr("Só em “%1”").arg(*scope) : QString();
    if (remote.has_value() != m_remoteShown || nothing != m_nothingFound || offline != m_offlineNote) {
        m_remoteShown = remote.has_value();
        m_nothingFound = nothing;
        m_offlineNote = offline;
    }
    emit searchChanged();
}

void LibrarySidebarView::readOutlines()
{
    LibraryAggregates &aggregates = m_port.libraryControls().libraryAggregates();
    // Outlines are followed only while the files pane can be seen. Hiding the sidebar or changing
    // mode stops them, and the next refresh or setShown hands over the open projects afresh.
    if (!m_shown || m_frame.frameControls().model().sidebarMode() != Mode::files) {
        aggregates.stop();
        return;
    }
    aggregates.follow(LibrarySidebarRules::openProjects(m_frame.frameControls().model().expanded(), m_port.libraryControls().focusedProject(),
                                                        m_frame.items().noteActions().store()));
}

SearchScope LibrarySidebarView::searchScope() const
{
    return m_everywhere ? SearchScope::all() : m_port.libraryControls().searchScope();
}

void LibrarySidebarView::searchNow()
{
    // Recorded even when nothing is sent, so refresh does not take the same item for a new one
    // each time; setShown catches up on the query later.
    m_searchedItem = activeItem();
    if (m_search && m_shown) {
        m_search->update(m_frame.frameControls().model().searchQuery(), searchScope());
    }
}

void LibrarySidebarView::searchEverywhere()
{
    if (m_everywhere) {
        return;
    }
    // Lasts until refresh sees another active item. It must be set before searchNow, which takes
    // the scope from it.
    m_everywhere = true;
    searchNow();
    readSearch();
}

// --- Header and footer -----------------------------------------------------------

void LibrarySidebarView::setMode(int mode)
{
    if (mode < 0 || mode >= int(std::size(kModes))) {
        return;
    }
    m_frame.frameControls().model().setSidebarMode(kModes[mode]);
}

void LibrarySidebarView::newNote()
{
    m_port.newNote();
}

void LibrarySidebarView::toggleScope()
{
    if (!m_focusedName) {
        return;
    }
    const std::optional<QString> focused = m_port.libraryControls().focusedProject();
    // While scoped to p1 this stores p1 as the project to show everything for; when pressed again
    // it clears that, and the list narrows once more. Moving to p2 narrows it too, since the
    // stored id no longer matches.
    m_frame.frameControls().model().setSidebarAllFor(m_scoped ? focused : std::nullopt);
}

void LibrarySidebarView::signOut()
{
    m_port.signOut();
}

QList<ItemMenuEntry> LibrarySidebarView::accountMenu()
{
    QList<ItemMenuEntry> entries;
    if (const std::optional<QString> email = m_port.userEmail()) {
        ItemMenuEntry line;
        line.key = QStringLiteral("email");
        line.title = *email;
        // The address is there to be read, not chosen.
        line.enabled = false;
        entries << line;
    }
    LibraryPort *port = &m_port;
    // The menu belongs to no window and can outlive this view, so the action holds the port and a
    // weak pointer instead of the view itself.
    entries << menuAction(QStringLiteral("signOut"), tr("Sair da conta"), [port, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock()) {
            port->signOut();
        }
    });
    return entries;
}

void LibrarySidebarView::showAccountMenu(double screenX, double screenY)
{
    ItemMenu::popup(accountMenu(), QPoint(qRound(screenX), qRound(screenY)), this);
}

void LibrarySidebarView::help()
{
    if (m_port.hasShortcuts()) {
        m_port.showShortcuts();
    }
}

void LibrarySidebarView::settings()
{
    if (m_port.hasSettings()) {
        m_port.showSettings();
    }
}

// --- Rows ----------------------------------------------------------------------------

void LibrarySidebarView::click(LibraryRowsModel *list, int index, int modifiers)
{
    // List and index come from QML, so a missing list or a position that has since gone does
    // nothing. The row is a copy and stays valid when the list changes.
    const std::optional<LibraryRow> row = list ? list->at(index) : std::nullopt;
    if (!row) {
        return;
    }
    // This row unfolds its list in place instead of opening an item; without a key it is opened
    // like the others.
    if (row->style.kind == LibraryRow::Style::Kind::allStickies && row->expandKey) {
        toggle(list, index);
        return;
    }
    m_port.libraryControls().openRow(row->item, flagsOf(modifiers));
}

void LibrarySidebarView::toggle(LibraryRowsModel *list, int index)
{
    const std::optional<LibraryRow> row = list ? list->at(index) : std::nullopt;
    if (!row || !row->expandKey) {
        return;
    }
    const QString key = *row->expandKey;
    m_frame.frameControls().model().editExpanded([&key](QSet<QString> &keys) {
        // remove() returns false when the key was not there, which makes this a toggle: {a} with
        // key b becomes {a, b}, and the next time {a} again.
        if (!keys.remove(key)) {
            keys.insert(key);
        }
    });
}

QList<ItemMenuEntry> LibrarySidebarView::menuEntries(const LibraryRow &row)
{
    using Kind = LibraryRow::Style::Kind;
    ItemMenuHost &host = m_frame.items();
    switch (row.style.kind) {
    case Kind::item:
        return ItemMenu::entries(host, row.item, false, row.id());
    case Kind::summary:
    case Kind::aggregate: {
        const TabItem item = row.item;
        QList<ItemMenuEntry> entries{menuAction(QStringLiteral("openInNewTab"), tr("Abrir em aba nova"),
                                                [&host, item, alive = std::weak_ptr<bool>(m_alive)] {
                                                    if (alive.lock()) {
                                                        host.menuControls().openInNewTab(item);
                                                    }
                                                })};
        // Deleting needs a note id and the project it belongs to, so an aggregate row that is no
        // sticky or has no project gets just the first entry.
        if (row.style.kind == Kind::aggregate && row.item.kind == TabItem::Kind::sticky && row.project) {
            ItemMenuEntry divider;
            divider.kind = ItemMenuEntry::Kind::separator;
            entries << divider;
            ItemMenuEntry remove = menuAction(QStringLiteral("deleteAggregate"), tr("Apagar agregado"),
                                              [this, row, alive = std::weak_ptr<bool>(m_alive)] {
                                                  if (alive.lock()) {
                                                      deleteAggregate(row);
                                                  }
                                              });
            remove.destructive = true;
            entries << remove;
        }
        return entries;
    }
    // Spelled out instead of a default, so a compiler that checks enum switches can point out a
    // newly added style. The empty list makes showMenu open nothing.
    case Kind::description:
    case Kind::allStickies:
    case Kind::section:
        break;
    }
    return {};
}

void LibrarySidebarView::showMenu(LibraryRowsModel *list, int index, double screenX, double screenY)
{
    const std::optional<LibraryRow> row = list ? list->at(index) : std::nullopt;
    if (!row) {
        return;
    }
    const QList<ItemMenuEntry> entries = menuEntries(*row);
    if (!entries.isEmpty()) {
        ItemMenu::popup(entries, QPoint(qRound(screenX), qRound(screenY)), this);
    }
}

void LibrarySidebarView::deleteAggregate(const LibraryRow &row)
{
    if (!row.project || !m_port.confirmDeleteAggregate(row.title)) {
        return;
    }
    LibraryPort *port = &m_port;
    // The task may outlast the view, so it carries the port and copies of both ids. Once
    // confirmed, the deletion goes ahead even if the view has gone.
    spawn(lcApp(), "apagar agregado",
          [port, alive = std::weak_ptr<bool>(m_alive), project = *row.project, note = row.item.id]() -> QCoro::Task<> {
              co_await port->deleteAggregate(project, note);
              // Checked after the wait, because the view can go while the service is answering;
              // then the reload of the project's outline is skipped.
              if (alive.lock()) {
                  co_await port->libraryControls().libraryAggregates().load(project);
              }
          });
}

QString LibrarySidebarView::renameInitial(LibraryRowsModel *list, int index) const
{
    const std::optional<LibraryRow> row = list ? list->at(index) : std::nullopt;
    return row ? Renaming::current(row->item, m_frame.items().noteActions().store()) : QString();
}

void LibrarySidebarView::commitRename(LibraryRowsModel *list, int index, const QString &text)
{
    const std::optional<LibraryRow> row = list ? list->at(index) : std::nullopt;
    MainWindowModel &model = m_frame.frameControls().model();
    // The rename must still be about this row's item. A commit that arrives after cancelRename, or
    // a second one for the same field, finds none under way and is dropped.
    if (!row || model.renaming() != row->item) {
        return;
    }
    // The rename ends before anything is written, so the field closes even when the text turns out
    // unchanged and no rename is sent.
    model.setRenaming(std::nullopt);
    model.setRenamingRow(std::nullopt);
    ItemMenuHost &host = m_frame.items();
    if (text == Renaming::current(row->item, host.noteActions().store())) {
        return;
    }
    // Projects are renamed as folders; boards and stickies are both notes and share the other
    // call.
    if (row->item.kind == TabItem::Kind::project) {
        host.noteActions().renameFolder(row->item.id, text);
    } else {
        host.noteActions().renameNote(row->item.id, text);
    }
}

void LibrarySidebarView::cancelRename()
{
    MainWindowModel &model = m_frame.frameControls().model();
    model.setRenaming(std::nullopt);
    model.setRenamingRow(std::nullopt);
}

bool LibrarySidebarView::dropNote(const QByteArray &data, const QString &project)
{
    // An empty project from QML stands for the loose zone and becomes none, which is how a move
    // out of every project is expressed.
    const std::optional<LibrarySidebarRules::Move> move = LibrarySidebarRules::dropMove(
        data, project.isEmpty() ? std::nullopt : std::optional(project), m_frame.items().noteActions().store());
    if (!move) {
        return false;
    }
    m_frame.items().noteActions().moveNote(move->noteId, move->folderId);
    return true;
}

bool LibrarySidebarView::attachTearOff(QQuickItem *slot, const QString &itemKey)
{
    // The key is the text that ItemKeyRole gives out. One that does not parse to an item gets no
    // area, and the caller is told so by false.
    const std::optional<TabItem> item = TabItem::fromDragString(itemKey);
    if (!slot || !item) {
        return false;
    }
    LibraryPort *port = &m_port;
    const TabItem opened = *item;
    QQuickItem *area = m_port.tearOffArea(slot, opened, [port, opened, alive = std::weak_ptr<bool>(m_alive)](
                                                            Qt::KeyboardModifiers modifiers) {
        if (alive.lock()) {
            port->libraryControls().openRow(opened, OpenFlags::from(modifiers));
        }
    });
    return area != nullptr;
}

// --- Search pane ------------------------------------------------------------------------

void LibrarySidebarView::setQuery(const QString &query)
{
    m_frame.frameControls().model().setSearchQuery(query);
}

void LibrarySidebarView::openHit(int index, int modifiers)
{
    if (index < 0 || index >= m_hits.count()) {
        return;
    }
    // Copied on purpose: opening the row can change the active tab, which refreshes this view and
    // replaces the hits while this one is still needed below.
    const SearchResult hit = m_hits.hits().at(index);
    const std::optional<TabItem> opened = item(hit);
    if (!opened) {
        return;
    }
    const OpenFlags flags = flagsOf(modifiers);
    m_port.libraryControls().openRow(*opened, flags);
    // scrollActive works on the active tab, so it has to follow openRow. It is left out with the
    // option flag, for hits that name no block and for anything but a sticky.
    if (!flags.option && hit.blockId && opened->kind == TabItem::Kind::sticky) {
        m_port.libraryControls().scrollActive(opened->id, *hit.blockId);
    }
}

void LibrarySidebarView::openFirst()
{
    // Follows the list that readSearch filled last. If that list is empty, the range check in
    // openHit or the empty result of at(0) leaves nothing to open.
    if (m_remoteShown) {
        openHit(0, 0);
        return;
    }
    // Only a row that is listed: after a failed search the local matches are.
    if (const std::optional<LibraryRow> first = m_searchRows.at(0)) {
        m_port.libraryControls().openRow(first->item, {});
    }
}

// --- Pinned pane ------------------------------------------------------------------------

void LibrarySidebarView::movePin(int from, int to)
{
    // from and to count the rows shown, and pins whose item is gone are not among them. With pins
    // A, X, B and X missing, the pane shows A, B, so position 1 means B; passing the shown items
    // lets the move be read that way.
    QList<TabItem> items;
    for (const LibraryRow &row : m_pinned.rows()) {
        items << row.item;
    }
    m_frame.frameControls().model().editPins([&](Pins &pins) { pins.move(items, from, to); });
}

} // namespace vx
