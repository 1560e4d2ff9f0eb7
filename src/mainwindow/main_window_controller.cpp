/*
 * Drives the main window: user actions and keys edit the tab list in the model, while the page
 * behind a tab is built on demand by content() and kept in `m_hosts` under the tab's id. Edits
 * that close a tab or replace what it shows are followed by dropOrphanHosts(), which releases the
 * pages that no longer match the model. The application is held weakly and locked for each use;
 * without it, methods do nothing or fall back to plain values. sync() brings tabs and pages in
 * line with the notes store, and a repeating timer releases pages left alone for long.
 */
#include "mainwindow/main_window_controller.h"

#include "editor/editor_host.h"

#include "library/library_tree.h"
#include "mainwindow/main_window_key_filter.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "stores/notes_store.h"
#include "style/app_shortcuts.h"
#include "style/palette.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace vx {

namespace {

// The project's sticky as the service makes sure it exists.
QCoro::Task<QString> ensureProjectSticky(std::weak_ptr<MainWindowApp> app, QString projectId)
{
    // The coroutine frame owns this pointer, so the application stays alive while the request is
    // awaited. The parameters are taken by value for the same reason: a reference could dangle
    // after the suspension.
    const std::shared_ptr<MainWindowApp> live = app.lock();
    if (!live) {
        throw APIError::offline();
    }
    const QString noteId = co_await live->store().ensureProjectSticky(projectId);
    co_return QString(noteId);
}

// None stands both for an unknown tab and for an empty one, so dropOrphanHosts() treats a page
// kept for either as orphaned.
std::optional<TabItem> currentItem(const MainTabs &tabs, const QUuid &tabId)
{
    for (const MainTab &tab : tabs.tabs) {
        if (tab.id == tabId) {
            return tab.current();
        }
    }
    return std::nullopt;
}

// Boards and stickies are looked up among the store's notes by their id, whereas a project's id
// names a folder; hence a project is not marked viewed.
bool isNoteItem(const TabItem &item)
{
    return item.kind == TabItem::Kind::board || item.kind == TabItem::Kind::sticky;
}

} // namespace

MainWindowController::MainWindowController(std::weak_ptr<MainWindowApp> app, Defaults &defaults,
                                           std::shared_ptr<Clock> clock, std::shared_ptr<TabHostFactory> hosts,
                                           const WindowMaker &makeWindow, QObject *parent)
    : QObject(parent), m_app(std::move(app)), m_defaults(defaults), m_clock(std::move(clock)),
      m_factory(std::move(hosts))
{
    // A function rather than a stored state, so that the key is read at the moment a board page
    // opens a project.
    m_commandHeld = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier); };
    m_model = std::make_unique<MainWindowModel>(m_defaults, MainTabs::launch(m_defaults, std::nullopt));

    // Stays empty without an application. The library aggregates are built even then, while the
    // activity feed and the content search stay null.
    std::weak_ptr<ProjectAggregatesAPI> aggregates;
    if (const auto live = liveApp()) {
        aggregates = live->aggregatesAPI();
        if (auto activity = live->activityAPI()) {
            m_activity = std::make_unique<ActivityFeed>(std::move(activity));
        }
        if (auto search = live->searchClient()) {
            m_contentSearch = std::make_unique<ContentSearch>(std::move(search), m_clock);
        }
    }
    m_libraryAggregates = std::make_unique<LibraryAggregates>(aggregates, m_clock, kAggregatesDelay);

    // Captures the weak application, not `this`, so a request still running when the controller
    // goes touches none of its members.
    m_projects = std::make_unique<ProjectResolver>(
        [app = m_app](QString projectId) { return ensureProjectSticky(app, std::move(projectId)); });

    // The maker receives the controller before its constructor has finished. The model, the feeds
    // and the resolver exist by now, so it can use them; the key filter, the unload timer and
    // title tracking come later.
    m_window = makeWindow(*this);
    m_windowTitle = QCoreApplication::translate("MainWindow", "Tolvar");
    if (m_window) {
        m_window->setTitle(m_windowTitle);
    }

    // Escape closes the colour card wherever the keyboard is in the window
    // (the card itself never has it: the page or the sidebar keeps it).
    const auto closesCard = [this](const QKeyEvent &event) {
        return event.key() == Qt::Key_Escape &&
               !(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
               m_model->coloring().has_value();
    };
    // The second function tells whether a key belongs to the window, the third acts on it. Both
    // test for the colour card first, so an Escape that is claimed is also the one that closes it.
    m_keyFilter = std::make_unique<MainWindowKeyFilter>(
        [this] { return m_window ? m_window->window() : nullptr; },
        [closesCard](const QKeyEvent &event) {
            return closesCard(event) || shortcut(event.key(), event.modifiers()).has_value();
        },
        [this, closesCard](const QKeyEvent &event) {
            if (closesCard(event)) {
                m_model->setColoring(std::nullopt);
            } else if (const auto command = shortcut(event.key(), event.modifiers())) {
                perform(*command);
            }
        });

    scheduleUnloadTick();

    m_projects->setSettled([this](QString projectId, bool succeeded) -> QCoro::Task<> {
        return projectSettled(std::move(projectId), succeeded);
    });
    trackTitle();
}

MainWindowController::~MainWindowController()
{
    *m_alive = false;
    tearDown();
}

// --- Life ---------------------------------------------------------------------

void MainWindowController::tearDown()
{
    // The destructor calls this too, so a second run has to end here.
    if (m_tornDown) {
        return;
    }
    // Set before the pages go: from here on content() answers null, so a view that asks during the
    // release cannot get a new page built.
    m_tornDown = true;
    for (auto &[tabId, entry] : m_hosts) {
        release(entry);
    }
    m_hosts.clear();
    if (m_unloadTimer != 0) {
        // 0 stands for no pending tick, so there is something to cancel just when the id is
        // another number.
        m_clock->unschedule(m_unloadTimer);
        m_unloadTimer = 0;
    }
    m_keyFilter.reset();
    if (m_window) {
        m_window->close();
        m_window.reset();
    }
}

QCoro::Task<> MainWindowController::flushBoards(Millis timeout)
{
    // Every flush starts at once, so that all of them wait side by side.
    std::vector<QCoro::Task<>> flushes;
    for (auto &[tabId, entry] : m_hosts) {
        if (auto *board = dynamic_cast<BoardTabHost *>(entry.host.get())) {
            flushes.push_back(board->flushRender(timeout));
        }
    }
    // This walks the collected tasks and not `m_hosts`, which may change while the coroutine is
    // suspended. As the flushes run side by side, three boards that each use up a 2 s timeout take
    // about 2 s together, not 6.
    for (QCoro::Task<> &flush : flushes) {
        co_await std::move(flush);
    }
}

// The two kinds of page end with different calls, hence the casts. The entry is left with a null
// host, which content() would dereference, so callers erase it or clear the map straight
// afterwards.
void MainWindowController::release(Entry &entry)
{
    if (auto *sticky = dynamic_cast<StickyTabHost *>(entry.host.get())) {
        sticky->tearDown();
    } else if (auto *board = dynamic_cast<BoardTabHost *>(entry.host.get())) {
        board->close();
    }
    entry.host.reset();
}

void MainWindowController::scheduleUnloadTick()
{
    const std::weak_ptr<bool> alive = m_alive;
    // The timer fires once and is set again at the end of each tick. The weak pointer is tested
    // before `this` is used, for a tick that arrives after the controller is gone.
    m_unloadTimer = m_clock->schedule(kUnloadTick, [this, alive] {
        if (alive.expired()) {
            return;
        }
        // This tick is spent, so its id is forgotten; tearDown() would otherwise try to cancel it.
        m_unloadTimer = 0;
        unloadIdle(m_clock->now());
        if (!m_tornDown) {
            scheduleUnloadTick();
        }
    });
}

void MainWindowController::unloadIdle(Millis now)
{
    const QUuid active = m_model->tabs().active().id;
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        // The active tab is in sight now, however long ago the window last
        // asked for its content: once it is left, its ten minutes start.
        if (it->first == active) {
            it->second.seen = now;
        }
        // Strictly longer: a tab last seen exactly `kUnloadAfter` ago keeps its page until a later
        // tick. The tab itself stays in the model, and content() builds the page anew when asked.
        if (it->first != active && now - it->second.seen > kUnloadAfter) {
            release(it->second);
            it = m_hosts.erase(it);
        } else {
            ++it;
        }
    }
}

QCoro::Task<> MainWindowController::projectSettled(QString projectId, bool succeeded)
{
    Q_UNUSED(projectId)
    const std::weak_ptr<bool> alive = m_alive;
    // Folders are reloaded before the version changes because motherOf() reads the project's
    // sticky from them. A failure skips the reload and still changes the version, so that the
    // reason from unavailable() can be read.
    if (succeeded) {
        if (const auto app = liveApp()) {
            co_await app->store().loadFolders();
            // The controller may have been destroyed during the wait, and bumpHostVersion() would
            // then use a dead object.
            if (alive.expired()) {
                co_return;
            }
        }
    }
    bumpHostVersion();
}

void MainWindowController::bumpHostVersion()
{
    // The number has no meaning of its own; it changes when content() may give another answer for
    // a tab than before.
    m_model->setHostVersion(m_model->hostVersion() + 1);
}

// --- The window ------------------------------------------------------------

void MainWindowController::showInFront()
{
    if (const auto app = liveApp()) {
        app->activate();
    }
    if (m_window) {
        m_window->show();
        m_window->activate();
    }
}

void MainWindowController::showWindow()
{
    showInFront();
}

void MainWindowController::closeRequested()
{
    if (m_window) {
        // Hidden, not destroyed: the tabs and their pages stay, and showInFront() can bring the
        // same window back.
        m_window->hide();
    }
}

void MainWindowController::trackTitle()
{
    // A title depends on the active tab and on names held in the store, so the same function
    // listens to both. Comparing with the last title keeps the many changes that leave it alone
    // from emitting a signal.
    const auto retitle = [this] {
        const QString next = title(m_model->tabs().active().current());
        if (next == m_windowTitle) {
            return;
        }
        m_windowTitle = next;
        if (m_window) {
            m_window->setTitle(next);
        }
        emit windowTitleChanged();
    };
    connect(m_model.get(), &MainWindowModel::tabsChanged, this, retitle);
    if (const auto app = liveApp()) {
        connect(&app->store(), &NotesStore::notesChanged, this, retitle);
        connect(&app->store(), &NotesStore::foldersChanged, this, retitle);
    }
    retitle();
}

// --- The notes store ---------------------------------------------------------

void MainWindowController::sync()
{
    const auto app = liveApp();
    if (!app) {
        return;
    }
    const NotesStore &store = app->store();
    // Ids are collected before the check below and stay in the set after a note is gone. That is
    // how a note that has vanished is told from one that has not arrived yet.
    for (auto it = store.notes().cbegin(); it != store.notes().cend(); ++it) {
        m_seenNotes.insert(it.key());
    }
    for (auto it = store.folders().cbegin(); it != store.folders().cend(); ++it) {
        m_seenFolders.insert(it.key());
    }

    const bool loaded = store.loadState().kind == NotesStore::LoadState::Kind::loaded;
    const auto vanishedNow = [&](const TabItem &item) {
        if (item.kind == TabItem::Kind::project) {
            return !store.folders().contains(item.id) && m_seenFolders.contains(item.id);
        }
        // A note the store holds counts as gone just when it is being deleted. One it lacks counts
        // as gone once loading is complete or the note was seen earlier; a restored tab whose
        // sticky has not arrived during loading therefore stays. Boards opened as a section are
        // exempt, since the store need not hold them.
        if (const auto held = store.notes().constFind(item.id); held != store.notes().cend()) {
            return held->isDeleting;
        }
        return !m_sectionBoards.contains(item.id) && (loaded || m_seenNotes.contains(item.id));
    };
    QList<TabItem> vanished;
    for (const MainTab &tab : m_model->tabs().tabs) {
        for (const TabItem &item : tab.history) {
            if (!vanished.contains(item) && vanishedNow(item)) {
                vanished.append(item);
            }
        }
    }

    if (!vanished.isEmpty()) {
        // The removals work on a copy that is handed over once, so the model does not pass through
        // half-cleaned states.
        MainTabs tabs = m_model->tabs();
        for (const TabItem &item : vanished) {
            for (MainTab &tab : tabs.tabs) {
                tab.remove(item);
            }
            // Ids are gathered first because close() changes the list being walked.
            QList<QUuid> emptied;
            for (const MainTab &tab : tabs.tabs) {
                if (tab.history.isEmpty()) {
                    emptied.append(tab.id);
                }
            }
            for (const QUuid &id : emptied) {
                // The last tab stays although it is empty, as closing it would just swap it for a
                // fresh one with another id. When both of two tabs are emptied, the first is
                // closed and the second kept.
                if (tabs.tabs.size() < 2) {
                    break;
                }
                tabs.close(id);
            }
        }
        m_model->setTabs(std::move(tabs));
    }

    dropOrphanHosts();

    // Done after the orphans are gone, so that pages about to be released are not updated. The
    // lookup uses the page's own note id, which also reaches the sticky shown by a project tab.
    for (auto &[tabId, entry] : m_hosts) {
        if (auto *sticky = dynamic_cast<StickyTabHost *>(entry.host.get())) {
            if (const auto note = store.note(sticky->noteId())) {
                sticky->apply(*note);
            }
        }
    }
}

void MainWindowController::startIfEmpty(const std::optional<TabItem> &home)
{
    if (!home) {
        return;
    }
    // A single tab with content is enough to leave everything as it is, even when the active tab
    // is empty.
    const MainTabs &tabs = m_model->tabs();
    for (const MainTab &tab : tabs.tabs) {
        if (tab.current()) {
            return;
        }
    }
    m_model->editTabs([&home](MainTabs &tabs) { tabs.tabs[tabs.activeIndex()].navigate(*home); });
}

// --- Navigation --------------------------------------------------------------

void MainWindowController::open(const TabItem &item, bool newTab, const std::optional<QString> &focus, bool section)
{
    // Remembered before the tabs change, because sync() would otherwise take a board the store
    // does not hold out of the history.
    if (item.kind == TabItem::Kind::board && section) {
        m_sectionBoards.insert(item.id);
    }
    if (item.kind == TabItem::Kind::board) {
        // Opening a board explicitly ends the hold on board pages, so content() can build this one
        // at once.
        m_boardPagesWait = nullptr;
    }
    m_model->editTabs([&](MainTabs &tabs) { tabs.open(item, newTab); });
    dropOrphanHosts();
    if (focus && item.kind == TabItem::Kind::board) {
        // boardTab() builds the page if it is not there yet. The active tab is the right one
        // because the edit above made `item` its current entry, in a new tab or in the old one.
        if (BoardTabHost *board = boardTab(m_model->tabs().active().id)) {
            board->focus(*focus);
        }
    }
    showInFront();
}

void MainWindowController::openRow(const TabItem &item, OpenFlags flags)
{
    const auto app = liveApp();
    // The option key counts for stickies alone; with it a board or project row still opens in a
    // tab.
    if (flags.option && item.kind == TabItem::Kind::sticky) {
        // Its own window marks it viewed.
        if (app) {
            app->openNote(item.id, false);
        }
        return;
    }
    if (app && isNoteItem(item)) {
        app->store().markViewed(item.id, m_clock->wallMillis());
    }
    open(item, flags.command);
}

void MainWindowController::insert(const TabItem &item, qsizetype index)
{
    if (isNoteItem(item)) {
        if (const auto app = liveApp()) {
            app->store().markViewed(item.id, m_clock->wallMillis());
        }
    }
    // Unlike open(), this leaves the window where it is and does not bring it to the front.
    m_model->editTabs([&](MainTabs &tabs) { tabs.insert(item, index); });
    dropOrphanHosts();
}

void MainWindowController::closeTab(const QUuid &tabId)
{
    m_model->editTabs([&](MainTabs &tabs) { tabs.close(tabId); });
    dropOrphanHosts();
}

void MainWindowController::tearOff(const QUuid &tabId, Point point)
{
    const auto app = liveApp();
    if (!app) {
        return;
    }
    // Worked out on a copy: if the tab is unknown or shows no sticky, the method leaves and the
    // model has seen no change.
    MainTabs tabs = m_model->tabs();
    const std::optional<QString> stickyId = tabs.tearOff(tabId);
    if (!stickyId) {
        return;
    }
    m_model->setTabs(std::move(tabs));
    // The tab's editor goes before the sticky's window opens its own.
    dropOrphanHosts();
    app->store().markViewed(*stickyId, m_clock->wallMillis());
    // The tab is closed by now, so when the floating window under the pointer is refused the note
    // is opened the ordinary way.
    if (app->tearOff(*stickyId, point)) {
        app->activate();
    } else {
        app->openNote(*stickyId, false);
    }
}

void MainWindowController::goHome()
{
    const auto app = liveApp();
    if (!app) {
        return;
    }
    // The team's shared board comes first; the stored main board is a substitute and counts only
    // while it is live. With neither, nothing happens.
    std::optional<QString> board = app->sharedTeamBoard();
    if (!board) {
        const std::optional<QString> stored = m_defaults.stringValue(QString::fromLatin1(kMainBoardKey));
        if (stored && app->isLiveBoard(*stored)) {
            board = stored;
        }
    }
    if (!board) {
        return;
    }
    const TabItem home = TabItem::board(*board);
    for (const MainTab &tab : m_model->tabs().tabs) {
        // Only what a tab shows now is compared. A tab with the home board further back in its
        // history does not match, and the active tab then navigates there.
        if (tab.current() == home) {
            // Copied because `tab` refers into the very list that the edit changes.
            const QUuid id = tab.id;
            m_model->editTabs([id](MainTabs &tabs) { tabs.activeId = id; });
            showInFront();
            return;
        }
    }
    m_model->editTabs([&home](MainTabs &tabs) { tabs.tabs[tabs.activeIndex()].navigate(home); });
    dropOrphanHosts();
    showInFront();
}

void MainWindowController::newTab()
{
    // The fresh tab takes nothing away from the others, so there is no page to drop. It is added
    // even when no application is there to show the palette.
    m_model->editTabs([](MainTabs &tabs) { tabs.insertAfterActive(MainTab::fresh()); });
    if (const auto app = liveApp()) {
        app->showPalette();
    }
}

void MainWindowController::toggleSidebar()
{
    m_model->setSidebarVisible(!m_model->sidebarVisible());
}

void MainWindowController::toggleActivity()
{
    m_model->setActivityVisible(!m_model->activityVisible());
}

void MainWindowController::retryProject(const QString &projectId)
{
    m_projects->retry(projectId);
    bumpHostVersion();
}

void MainWindowController::leaveUnavailable()
{
    const MainTab active = m_model->tabs().active();
    // From position 2 this steps back to 1; at position 0 there is nothing to return to, so the
    // tab is closed.
    if (active.position >= 1 && !active.history.isEmpty()) {
        m_model->editTabs([](MainTabs &tabs) { tabs.back(); });
        dropOrphanHosts();
    } else {
        closeTab(active.id);
    }
}

// --- Content of tabs -----------------------------------------------------------

std::optional<QString> MainWindowController::motherOf(const QString &projectId) const
{
    const auto app = liveApp();
    if (!app) {
        return std::nullopt;
    }
    const auto folder = app->store().folders().constFind(projectId);
    if (folder == app->store().folders().cend()) {
        return std::nullopt;
    }
    // None can thus mean a folder without a sticky as well as an unknown folder or a missing
    // application.
    return folder->motherNoteId;
}

std::unique_ptr<TabHost> MainWindowController::build(const QUuid &tabId, const TabItem &item)
{
    // The handlers below outlive this call and may run after the controller is gone, so they hold
    // a guarded pointer and the tab's id instead of `this`.
    const QPointer<MainWindowController> self(this);
    const auto paneHandler = [self, tabId](const std::optional<BridgeOut::PaneSide> &side) {
        if (!self) {
            return;
        }
        self->m_model->editAuthorshipOpen([&](QSet<QUuid> &open) {
            // The set follows the pane that is open: another side, or no side, takes the tab out
            // of it.
            if (side == BridgeOut::PaneSide::authorship) {
                open.insert(tabId);
            } else {
                open.remove(tabId);
            }
        });
    };
    switch (item.kind) {
    case TabItem::Kind::project: {
        const ProjectResolver::Step step = m_projects->step(item.id, motherOf(item.id));
        const auto *noteId = std::get_if<QString>(&step);
        // The step holds a string just when the sticky to show is known. Otherwise the tab has no
        // page for now, and projectSettled() changes the version later.
        if (!noteId) {
            return nullptr;
        }
        std::unique_ptr<StickyTabHost> host = m_factory->makeSticky(*noteId);
        if (!host) {
            return nullptr;
        }
        m_model->editAuthorshipOpen([tabId](QSet<QUuid> &open) { open.remove(tabId); });
        host->setPaneHandler(paneHandler);
        return host;
    }
    case TabItem::Kind::sticky: {
        std::unique_ptr<StickyTabHost> host = m_factory->makeSticky(item.id);
        if (!host) {
            return nullptr;
        }
        // Both sets may still hold what an earlier page of this tab reported. The new page has
        // reported nothing yet, so it starts outside them.
        m_model->editTitleOffscreen([tabId](QSet<QUuid> &offscreen) { offscreen.remove(tabId); });
        m_model->editAuthorshipOpen([tabId](QSet<QUuid> &open) { open.remove(tabId); });
        host->setTitleOffscreenHandler([self, tabId](bool offscreen) {
            if (!self) {
                return;
            }
            self->m_model->editTitleOffscreen([&](QSet<QUuid> &tabs) {
                if (offscreen) {
                    tabs.insert(tabId);
                } else {
                    tabs.remove(tabId);
                }
            });
        });
        host->setPaneHandler(paneHandler);
        return host;
    }
    case TabItem::Kind::board: {
        const QString boardId = item.id;
        BoardTabCallbacks callbacks;
        callbacks.pickSticky = [self](std::function<void(std::optional<QString>)> done) {
            const auto app = self ? self->liveApp() : nullptr;
            if (!app) {
                // The board page waits for an answer, so it gets none at once instead of being
                // left without a call.
                done(std::nullopt);
                return;
            }
            app->pickSticky(std::move(done));
        };
        callbacks.viewChanged = [self, boardId](BoardView view) {
            if (self) {
                // Stored by board, not by tab: two tabs on the same board share one entry, and the
                // later change wins.
                self->m_model->editBoardViews([&](QHash<QString, BoardView> &views) { views.insert(boardId, view); });
            }
        };
        callbacks.openProject = [self](const QString &projectId) {
            if (self) {
                self->open(TabItem::project(projectId), self->m_commandHeld());
            }
        };
        std::unique_ptr<BoardTabHost> host = m_factory->makeBoard(boardId, std::move(callbacks));
        if (host && m_window) {
            host->setPanelsWindow(m_window->window());
        }
        return host;
    }
    }
    return nullptr;
}

QQuickItem *MainWindowController::content(const QUuid &tabId)
{
    if (!liveApp() || m_tornDown) {
        return nullptr;
    }
    const std::optional<TabItem> current = currentItem(m_model->tabs(), tabId);
    if (!current) {
        return nullptr;
    }
    if (auto found = m_hosts.find(tabId); found != m_hosts.end()) {
        // A page is reused only while the tab still shows the item it was built for; after
        // navigation it is released below and another one built.
        if (found->second.item == *current) {
            // A request for a tab in the background does not renew its time, so repeated requests
            // cannot keep it from being unloaded.
            if (m_model->tabs().active().id == tabId) {
                found->second.seen = m_clock->now();
            }
            return found->second.host->view();
        }
        release(found->second);
        m_hosts.erase(found);
    }
    if (current->kind == TabItem::Kind::board && m_boardPagesWait && m_boardPagesWait()) {
        // Noted so that boardPagesMayStart() knows a page was refused and has to be asked for
        // again.
        m_boardPagesHeld = true;
        return nullptr;
    }
    std::unique_ptr<TabHost> host = build(tabId, *current);
    if (!host) {
        return nullptr;
    }
    QQuickItem *view = host->view();
    // Building may have let the window ask for this tab again meanwhile:
    // the newer host wins and the one it replaces is torn down.
    if (auto built = m_hosts.find(tabId); built != m_hosts.end()) {
        release(built->second);
        m_hosts.erase(built);
    }
    // emplace() leaves an existing entry alone, so without the erase above the new page would be
    // destroyed here and `view` with it.
    m_hosts.emplace(tabId, Entry{*current, std::move(host), m_clock->now()});
    return view;
}

void MainWindowController::boardPagesMayStart()
{
    // The flag is read and cleared in one step: several refused pages lead to one version change,
    // and none to no change at all.
    if (std::exchange(m_boardPagesHeld, false)) {
        bumpHostVersion();
    }
}

BoardTabHost *MainWindowController::boardTab(const QUuid &tabId)
{
    // The caller needs the page now, so the hold is lifted before content() is asked; otherwise it
    // could answer null.
    m_boardPagesWait = nullptr;
    content(tabId);
    const auto found = m_hosts.find(tabId);
    return found == m_hosts.end() ? nullptr : dynamic_cast<BoardTabHost *>(found->second.host.get());
}

StickyTabHost *MainWindowController::stickyTab(const QUuid &tabId)
{
    // Called for its effect of building the page; the typed host is then looked up in the map. A
    // project tab qualifies too, since build() gives it a sticky page.
    content(tabId);
    const auto found = m_hosts.find(tabId);
    return found == m_hosts.end() ? nullptr : dynamic_cast<StickyTabHost *>(found->second.host.get());
}

void MainWindowController::openInNewTab(const TabItem &item)
{
    m_model->editTabs([&](MainTabs &tabs) { tabs.insertAfterActive(MainTab::showing(item)); });
    dropOrphanHosts();
    showWindow();
}

void MainWindowController::showInActiveTab(const TabItem &item)
{
    m_model->editTabs([&](MainTabs &tabs) { tabs.tabs[tabs.activeIndex()].navigate(item); });
    dropOrphanHosts();
    showWindow();
}

void MainWindowController::showBoardView(BoardView view)
{
    if (BoardTabHost *board = boardTab(m_model->tabs().active().id)) {
        board->showView(view);
    }
}

void MainWindowController::runBoardCommand(BoardCommand command)
{
    if (BoardTabHost *board = boardTab(m_model->tabs().active().id)) {
        board->runCommand(command);
    }
}

void MainWindowController::toggleAuthorship()
{
    StickyTabHost *sticky = stickyTab(m_model->tabs().active().id);
    if (EditorHost *editor = sticky ? sticky->editorHost() : nullptr) {
        // The set of open panes is not touched here; it follows what the page reports to the
        // handler set in build().
        editor->post(BridgeIn(BridgeIn::ToggleRight{}));
    }
}

QList<EditorHost *> MainWindowController::editorHosts() const
{
    QList<EditorHost *> editors;
    for (const auto &[tabId, entry] : m_hosts) {
        if (const auto *sticky = dynamic_cast<const StickyTabHost *>(entry.host.get())) {
            if (EditorHost *editor = sticky->editorHost()) {
                editors.append(editor);
            }
        }
    }
    return editors;
}

void MainWindowController::dropOrphanHosts()
{
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        // A closed tab and an emptied one both give none, which equals no item, so their pages go
        // as well as those of tabs that moved on.
        if (currentItem(m_model->tabs(), it->first) == it->second.item) {
            ++it;
            continue;
        }
        release(it->second);
        // Out of the map before the version changes, so that a view asking again at once does not
        // find the released page.
        it = m_hosts.erase(it);
        bumpHostVersion();
    }
}

std::optional<ProjectResolver::Unavailable> MainWindowController::unavailable(const QString &projectId) const
{
    return m_projects->reason(projectId, motherOf(projectId));
}

QList<QUuid> MainWindowController::hostedTabs() const
{
    QList<QUuid> tabs;
    for (const auto &[tabId, entry] : m_hosts) {
        tabs.append(tabId);
    }
    return tabs;
}

// --- What the views read ---------------------------------------------------------

QString MainWindowController::title(const std::optional<TabItem> &item) const
{
    if (!item) {
        return QCoreApplication::translate("MainWindow", "Nova aba");
    }
    const auto app = liveApp();
    // Without the store, the title comes from the item alone; the same fallback serves a project
    // or note the store does not hold.
    if (!app) {
        return LibraryTree::title(*item);
    }
    const NotesStore &store = app->store();
    if (item->kind == TabItem::Kind::project) {
        const auto folder = store.folders().constFind(item->id);
        return folder == store.folders().cend() ? LibraryTree::title(*item) : folder->name;
    }
    if (const auto note = store.note(item->id)) {
        return LibraryTree::title(*note);
    }
    return LibraryTree::title(*item);
}

ContentTint MainWindowController::tint(const std::optional<TabItem> &item) const
{
    const auto app = liveApp();
    if (!item || !app) {
        return ContentTint::panel();
    }
    const NotesStore &store = app->store();
    switch (item->kind) {
    case TabItem::Kind::board:
        return ContentTint::board();
    case TabItem::Kind::sticky:
        if (const auto note = store.note(item->id)) {
            return ContentTint::paper(Palette::hex(note->color));
        }
        return ContentTint::panel();
    case TabItem::Kind::project: {
        // An unavailable project keeps the panel tint even when its sticky is known, since the tab
        // is not showing that sticky.
        if (unavailable(item->id)) {
            return ContentTint::panel();
        }
        const auto folder = store.folders().constFind(item->id);
        if (folder == store.folders().cend() || !folder->motherNoteId) {
            return ContentTint::panel();
        }
        if (const auto mother = store.note(*folder->motherNoteId)) {
            return ContentTint::paper(Palette::hex(mother->color));
        }
        return ContentTint::panel();
    }
    }
    return ContentTint::panel();
}

SearchScope MainWindowController::searchScope() const
{
    const std::optional<TabItem> item = m_model->tabs().active().current();
    if (!item) {
        return SearchScope::all();
    }
    switch (item->kind) {
    case TabItem::Kind::board:
        return SearchScope::board(item->id);
    case TabItem::Kind::project:
        return SearchScope::folder(item->id);
    case TabItem::Kind::sticky:
        if (const auto app = liveApp()) {
            // A sticky widens to the folder it lies in; one outside a folder searches everything.
            if (const auto note = app->store().note(item->id); note && note->folderId) {
                return SearchScope::folder(*note->folderId);
            }
        }
        return SearchScope::all();
    }
    return SearchScope::all();
}

std::optional<QString> MainWindowController::focusedProject() const
{
    const std::optional<TabItem> item = m_model->tabs().active().current();
    if (item && item->kind == TabItem::Kind::sticky) {
        if (const auto app = liveApp()) {
            // This answer goes before the folder the sticky lies in, so it decides when the store
            // has both. A board's scope is not a folder, so a board tab gives none.
            if (const auto folder = app->store().projectFolder(item->id)) {
                return folder->id;
            }
        }
    }
    const SearchScope scope = searchScope();
    if (scope.kind == SearchScope::Kind::folder) {
        return scope.id;
    }
    return std::nullopt;
}

void MainWindowController::scrollActive(const QString &stickyId, const QString &blockId)
{
    const MainTab active = m_model->tabs().active();
    // Items are compared, not note ids: a project tab that displays this very sticky is not
    // scrolled.
    if (active.current() != TabItem::sticky(stickyId)) {
        return;
    }
    if (StickyTabHost *sticky = stickyTab(active.id)) {
        sticky->scrollToBlock(blockId);
    }
}

// --- Keys ------------------------------------------------------------------------

std::optional<MainWindowController::Shortcut> MainWindowController::shortcut(int key, Qt::KeyboardModifiers modifiers)
{
    using AppShortcuts::Command;
    // Only the four modifiers count; the keypad, the layout group and Caps
    // Lock never do. Shift+Tab arrives as Backtab.
    Qt::KeyboardModifiers exact =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Backtab) {
        // Folded into Tab with Shift, so that Backtab gives the same sequence whether or not the
        // event also carries the Shift flag.
        key = Qt::Key_Tab;
        exact |= Qt::ShiftModifier;
    }
    const QKeySequence pressed(QKeyCombination(exact, Qt::Key(key)));
    static const std::pair<Command, Shortcut::Kind> kCommands[] = {
        {Command::nextTab, Shortcut::Kind::nextTab},
        {Command::previousTab, Shortcut::Kind::previousTab},
        {Command::toggleActivity, Shortcut::Kind::toggleActivity},
        {Command::tabBack, Shortcut::Kind::back},
        {Command::tabForward, Shortcut::Kind::forward},
        {Command::newTab, Shortcut::Kind::newTab},
        {Command::closeWindow, Shortcut::Kind::closeTab},
        {Command::toggleSidebar, Shortcut::Kind::toggleSidebar},
    };
    for (const auto &[command, kind] : kCommands) {
        // The first match wins, so these commands go before the numbered tabs below. The key for
        // closing a window closes a tab here.
        if (AppShortcuts::keys(command) == pressed) {
            return Shortcut::of(kind);
        }
    }
    for (int number = 1; number <= 9; ++number) {
        if (AppShortcuts::tab(number) == pressed) {
            // Numbers count from 1 and indices from 0, so the key for tab 9 selects index 8.
            return Shortcut::selectTab(number - 1);
        }
    }
    return std::nullopt;
}

void MainWindowController::perform(const Shortcut &shortcut)
{
    switch (shortcut.kind) {
    case Shortcut::Kind::newTab:
        newTab();
        break;
    case Shortcut::Kind::closeTab:
        closeTab(m_model->tabs().active().id);
        break;
    case Shortcut::Kind::nextTab:
        m_model->editTabs([](MainTabs &tabs) { tabs.selectNext(); });
        break;
    case Shortcut::Kind::previousTab:
        m_model->editTabs([](MainTabs &tabs) { tabs.selectPrevious(); });
        break;
    case Shortcut::Kind::back:
        m_model->editTabs([](MainTabs &tabs) { tabs.back(); });
        break;
    case Shortcut::Kind::forward:
        m_model->editTabs([](MainTabs &tabs) { tabs.forward(); });
        break;
    case Shortcut::Kind::toggleSidebar:
        toggleSidebar();
        break;
    case Shortcut::Kind::toggleActivity:
        toggleActivity();
        break;
    case Shortcut::Kind::selectTab:
        m_model->editTabs([index = shortcut.index](MainTabs &tabs) {
            // The number may exceed the tabs there are: with 3 tabs, the key for tab 5 gives index
            // 4 and changes nothing.
            if (index >= 0 && index < tabs.tabs.size()) {
                tabs.activeId = tabs.tabs[index].id;
            }
        });
        break;
    }
    // Back and forward change what the active tab shows without touching its page, so the old page
    // is released here. After commands that keep the shown items, nothing is found to drop.
    dropOrphanHosts();
}

} // namespace vx
