#pragma once

#include "editor/project_resolver.h"
#include "library/activity_feed.h"
#include "library/content_search.h"
#include "library/library_aggregates.h"
#include "service/search_records.h"
#include "library/tab_item.h"
#include "mainwindow/content_tint.h"
#include "mainwindow/item_menu_host.h"
#include "mainwindow/library_port.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/main_window_app.h"
#include "mainwindow/main_window_model.h"
#include "mainwindow/main_window_port.h"
#include "mainwindow/open_flags.h"
#include "mainwindow/tab_host.h"
#include "platform/clock.h"
#include "platform/geometry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QQuickItem;

namespace vx {

class EditorHost;
class MainWindowKeyFilter;
class NotesStore;

// The brain of the application's single main window: its tabs and their
// history (through the model, which persists them), the content of each tab
// (one host per tab id, built when the tab is first shown, kept while the
// tab shows the same item, unloaded after ten minutes out of sight), the
// window's title, its keyboard commands and the reconciliation with the
// notes store. The window manager makes it the first time the main window
// is shown after sign-in and tears it down at sign-out; closing the window
// only hides it. Main thread only.
class MainWindowController : public QObject,
                             public MainFrameControls,
                             public ItemMenuControls,
                             public LibraryControls {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)
public:
    // Idle hosts are looked for this often, and unloaded once unseen for
    // longer than kUnloadAfter (never the active tab's).
    static constexpr Millis kUnloadTick = 60s;
    static constexpr Millis kUnloadAfter = 600s;
    // The library's project outlines wait this long after a change.
    static constexpr Millis kAggregatesDelay = 1s;
    // The home board when the team has no shared one (read only).
    static constexpr auto kMainBoardKey = "mainBoardId";

    // The window's own keyboard commands.
    struct Shortcut {
        enum class Kind {
            newTab,
            closeTab,
            nextTab,
            previousTab,
            back,
            forward,
            toggleSidebar,
            toggleActivity,
            // Activates the tab at `index` (zero-based).
            selectTab,
        };
        Kind kind = Kind::newTab;
        int index = 0;

        static Shortcut of(Kind kind) { return {kind, 0}; }
        static Shortcut selectTab(int index) { return {Kind::selectTab, index}; }
        bool operator==(const Shortcut &) const = default;
    };

    // Makes the window for the controller (its view reads the controller
    // and its model); called once, from the constructor.
    using WindowMaker = std::function<std::unique_ptr<MainWindowPort>(MainWindowController &controller)>;

    // Restores the tabs saved in `defaults`, makes the window, starts the
    // idle-unload ticks and the title tracking, and takes the window's keys.
    MainWindowController(std::weak_ptr<MainWindowApp> app, Defaults &defaults, std::shared_ptr<Clock> clock,
                         std::shared_ptr<TabHostFactory> hosts, const WindowMaker &makeWindow,
                         QObject *parent = nullptr);
    ~MainWindowController() override;

    MainWindowModel &model() override { return *m_model; }
    const MainWindowModel &model() const { return *m_model; }
    ProjectResolver &projects() { return *m_projects; }
    LibraryAggregates &libraryAggregates() override { return *m_libraryAggregates; }
    // What happened to what the active tab shows (the activity panel), and
    // the library's full-text search; none without a service.
    ActivityFeed *activity() const { return m_activity.get(); }
    ContentSearch *contentSearch() const override { return m_contentSearch.get(); }
    // None once torn down.
    MainWindowPort *window() const { return m_window.get(); }

    // Releases every host, the timer, the keys and the window.
    void tearDown();
    bool isTornDown() const { return m_tornDown; }
    // Lets every hosted board finish its pending rendering, side by side:
    // ends after about one `timeout` at most, whatever the pages do.
    QCoro::Task<> flushBoards(Millis timeout);

    // --- The window ---------------------------------------------------------
    // Brings the application forward and shows the window in front, with the
    // keyboard.
    void showWindow();
    // Its close button or the desktop asked to close it: it only hides.
    void closeRequested();
    QString windowTitle() const { return m_windowTitle; }

    // --- The notes store ----------------------------------------------------
    // Items whose note or folder went (or is being deleted) leave every
    // history, tabs left empty close (never the last), stale hosts go, and
    // hosted stickies take the current note.
    void sync();
    // Shows `home` in the active tab when no tab shows anything.
    void startIfEmpty(const std::optional<TabItem> &home);

    // --- Navigation ---------------------------------------------------------
    void open(const TabItem &item, bool newTab, const std::optional<QString> &focus = std::nullopt,
              bool section = false);
    // What every list of the window does with a click on an item: a sticky
    // opened loose gets its floating window and nothing else changes;
    // otherwise boards and stickies are marked viewed and the item shows in
    // the active tab or, with `command`, in a new tab, with the window in
    // front. A project opened loose opens in the window.
    void openRow(const TabItem &item, OpenFlags flags) override;
    // A new tab showing `item` at a place of the tab strip (a drop on it).
    void insert(const TabItem &item, qsizetype index) override;
    void closeTab(const QUuid &tabId) override;
    // The sticky of that tab leaves the window as a floating sticky under
    // `point` (screen, y up); any other tab stays as it is.
    void tearOff(const QUuid &tabId, Point point);
    // Shows the team's board, in the tab that shows it already if any.
    void goHome() override;
    // An empty tab after the active one, then the palette to fill it.
    void newTab() override;
    void toggleSidebar() override;
    void toggleActivity() override;
    // The unavailable project view's two actions.
    void retryProject(const QString &projectId) override;
    void leaveUnavailable() override;

    // --- Content of tabs ----------------------------------------------------
    // The view of a tab's content, building its host on first use; none for
    // an empty or unknown tab, a project still loading or unavailable, a
    // board without board tabs, or once the application is gone.
    QQuickItem *content(const QUuid &tabId) override;
    // The tab's host of that kind (built when needed), or none.
    BoardTabHost *boardTab(const QUuid &tabId);
    StickyTabHost *stickyTab(const QUuid &tabId);
    // The editors of every cached sticky host, in no particular order.
    QList<EditorHost *> editorHosts() const;
    // While `wait` answers true, a board tab's page is not made yet and the
    // tab shows nothing; boardPagesMayStart() says it may be asked again.
    // A board the person opens or acts on ends the wait for good.
    void setBoardPagesWait(std::function<bool()> wait) { m_boardPagesWait = std::move(wait); }
    void boardPagesMayStart();
    // Tears down every host whose tab is gone or shows another item now.
    void dropOrphanHosts();
    // Why a project tab cannot show its sticky; none while it can or loads.
    std::optional<ProjectResolver::Unavailable> unavailable(const QString &projectId) const override;
    // The tab ids that have a host now (tests and the window read it).
    QList<QUuid> hostedTabs() const;

    // --- What the views and the palette read --------------------------------
    QString title(const std::optional<TabItem> &item) const override;
    ContentTint tint(const std::optional<TabItem> &item) const override;
    // Where a search from the active tab looks.
    SearchScope searchScope() const override;
    // The project the active tab belongs to.
    std::optional<QString> focusedProject() const override;
    void scrollActive(const QString &stickyId, const QString &blockId) override;

    // --- What the item menus do in the window ---------------------------------
    // A new tab showing `item` right after the active one, then the window in
    // front.
    void openInNewTab(const TabItem &item) override;
    // The active tab moves on to `item` (adding nothing when it shows it
    // already), then the window in front.
    void showInActiveTab(const TabItem &item) override;
    // To the board page of the active tab, when it has one that is ready.
    void showBoardView(BoardView view) override;
    void runBoardCommand(BoardCommand command) override;
    // Asks the editor of the active tab's sticky to open or close its
    // authorship pane; the page reports what it then shows.
    void toggleAuthorship() override;

    // --- Keys ---------------------------------------------------------------
    // The command a key press stands for in the main window (Qt's key and
    // modifiers; only Shift, Ctrl, Alt and Meta count, exactly), from the
    // application's one shortcuts table.
    static std::optional<Shortcut> shortcut(int key, Qt::KeyboardModifiers modifiers);
    // Runs a command, then drops the hosts its tab change left stale.
    void perform(const Shortcut &shortcut);
    // Whether Ctrl is held now (a board's request to open a project then
    // opens it in a new tab); the keyboard's state unless replaced.
    void setCommandHeld(std::function<bool()> held) { m_commandHeld = std::move(held); }

signals:
    void windowTitleChanged();

private:
    struct Entry {
        TabItem item;
        std::unique_ptr<TabHost> host;
        Millis seen;
    };

    std::shared_ptr<MainWindowApp> liveApp() const { return m_app.lock(); }
    void unloadIdle(Millis now);
    void scheduleUnloadTick();
    void trackTitle();
    void showInFront();
    static void release(Entry &entry);
    std::unique_ptr<TabHost> build(const QUuid &tabId, const TabItem &item);
    std::optional<QString> motherOf(const QString &projectId) const;
    QCoro::Task<> projectSettled(QString projectId, bool succeeded);
    void bumpHostVersion();

    std::weak_ptr<MainWindowApp> m_app;
    Defaults &m_defaults;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<TabHostFactory> m_factory;
    std::unique_ptr<MainWindowModel> m_model;
    std::unique_ptr<LibraryAggregates> m_libraryAggregates;
    std::unique_ptr<ActivityFeed> m_activity;
    std::unique_ptr<ContentSearch> m_contentSearch;
    std::unique_ptr<ProjectResolver> m_projects;
    std::unique_ptr<MainWindowPort> m_window;
    std::unique_ptr<MainWindowKeyFilter> m_keyFilter;
    std::map<QUuid, Entry> m_hosts;
    QSet<QString> m_sectionBoards;
    QSet<QString> m_seenNotes;
    QSet<QString> m_seenFolders;
    std::function<bool()> m_commandHeld;
    std::function<bool()> m_boardPagesWait;
    // A board tab was answered with nothing while its page waited.
    bool m_boardPagesHeld = false;
    int m_unloadTimer = 0;
    QString m_windowTitle;
    bool m_tornDown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
