/*
 * Gives the main window controller its on-screen side: the Qt Quick window, and the hosts for its
 * sticky and board tabs. The window object owns a frame adapter through which the views read the
 * application and pass commands to the controller or the model, and signals from the store, the
 * session and the model make the view read again. The view is built before the window that shows
 * it and released after it. Controller, model, engine and stickies are held by reference, so they
 * must outlive what is made here.
 */
#include "application/live_main_window.h"

#include "application/app_editor_services.h"
#include "application/app_model.h"
#include "application/app_share.h"
#include "application/live_activity_panel.h"
#include "application/live_boards.h"
#include "application/live_stickies.h"
#include "application/app_seams.h"
#include "application/meeting_port.h"
#include "application/menus/main_window_menu.h"
#include "application/menus/menu_bar_menus.h"
#include "application/menus/menu_renderer.h"
#include "application/menus/menu_source.h"
#include "application/menus/menu_wiring.h"
#include "desk/tear_off_area.h"
#include "library/library_aggregates.h"
#include "mainwindow/library_port.h"
#include "service/api_error.h"
#include "editor/editor_host.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "editor/theme.h"
#include "mainwindow/item_menu_host.h"
#include "service/session.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "notewindow/sticky_tab.h"
#include "platform/logging.h"
#include "platform/screen_frames.h"
#include "platform/spawn.h"
#include "platform/title_bar_setting.h"
#include "style/app_appearance.h"
#include "ui/item_tree.h"

#include <QMenu>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace vx {

namespace {

// A sticky tab as the controller keeps it.
class LiveStickyTabHost final : public StickyTabHost {
public:
    explicit LiveStickyTabHost(std::unique_ptr<StickyTab> tab) : m_tab(std::move(tab)) {}
    // Covers an owner that drops the host without calling tearDown(); after an explicit call it
    // finds no tab and does nothing.
    ~LiveStickyTabHost() override { tearDown(); }

    // After tearDown() the getters give null or an empty id and the setters do nothing, so a
    // holder may keep the host for a while after its tab is gone.
    QQuickItem *view() const override { return m_tab ? m_tab->view() : nullptr; }
    QString noteId() const override { return m_tab ? m_tab->host().noteId() : QString(); }
    EditorHost *editorHost() const override { return m_tab ? &m_tab->host() : nullptr; }
    void apply(const Note &note) override
    {
        if (m_tab) {
            m_tab->apply(note);
        }
    }
    void scrollToBlock(const QString &blockId) override
    {
        if (m_tab) {
            m_tab->host().scroll(blockId);
        }
    }
    void setTitleOffscreenHandler(std::function<void(bool)> handler) override
    {
        if (m_tab) {
            // Replaces the handler set before. With the tab gone the new one is dropped, not kept
            // for later.
            m_tab->host().onTitleOffscreen = std::move(handler);
        }
    }
    void setPaneHandler(std::function<void(const std::optional<BridgeOut::PaneSide> &)> handler) override
    {
        if (m_tab) {
            m_tab->host().onPaneChanged = std::move(handler);
        }
    }
    void tearDown() override
    {
        if (!m_tab) {
            return;
        }
        // The paper leaves the window's scene first, then the editor host is torn down while the
        // tab still exists, and only then is the tab freed. Freeing the tab earlier would leave
        // the other two steps nothing to work on.
        if (QQuickItem *paper = m_tab->view()) {
            paper->setParentItem(nullptr);
        }
        m_tab->host().tearDown();
        m_tab.reset();
    }

private:
    std::unique_ptr<StickyTab> m_tab;
};

// Asks the stickies for the web profile and the boards at each call, so a tab gets those of the
// moment it is made. Sticky tabs keep plain pointers to the model and the desktop's colour scheme
// for their theme, so both must outlive the tabs as well as this factory.
class LiveTabHosts final : public TabHostFactory {
public:
    LiveTabHosts(AppModel &app, QQmlEngine &engine, LiveStickies &stickies)
        : m_app(app), m_engine(engine), m_stickies(stickies)
    {
    }

    std::unique_ptr<StickyTabHost> makeSticky(const QString &noteId) override
    {
        QQuickWebEngineProfile *profile = m_stickies.webData().profile();
        // An editor page cannot be made without a web profile, so the caller must be ready for
        // null.
        if (!profile) {
            qCWarning(lcApp).noquote() << "aba sem perfil web:" << noteId.left(8);
            return nullptr;
        }
        auto page = std::make_unique<QuickEditorPage>(m_engine, *profile);
        // Taken before the page moves into the tab, since `page` is empty from then on.
        QQuickItem *item = page->item();
        page->setEdgeFade(&StickyTab::fadeStops);
        AppModel *app = &m_app;
        const DesktopColorScheme *desktop = &m_stickies.desktop();
        auto tab = std::make_unique<StickyTab>(noteId, m_stickies.sharedEditorServices(), std::move(page), item,
                                               [app, desktop](const Note &note) {
                                                   return Theme::forNote(note, app->defaults(), *desktop);
                                               });
        // A note already in the store is shown at once; one that is not found leaves the tab with
        // only its id until apply() is called.
        if (const std::optional<Note> note = m_app.store().note(noteId)) {
            tab->apply(*note);
        }
        return std::make_unique<LiveStickyTabHost>(std::move(tab));
    }

    bool makesBoards() const override { return true; }
    std::unique_ptr<BoardTabHost> makeBoard(const QString &noteId, BoardTabCallbacks callbacks) override
    {
        return m_stickies.boards().make(noteId, std::move(callbacks));
    }
    QCoro::Task<> closedBoardsGone() override { return m_stickies.boards().closedGone(); }

private:
    AppModel &m_app;
    QQmlEngine &m_engine;
    LiveStickies &m_stickies;
};

// What the window's views read of the application; the controller answers
// its own part itself.
class ControllerFrame final : public MainFramePort, public ItemMenuHost, public LibraryPort {
public:
    // `menus` and `tearOff` may be empty, which turns off what depends on them. `share` is only
    // watched: once it expires, sharingAvailable() answers false.
    ControllerFrame(MainWindowController &controller, AppModel &app, std::function<const MenuSource *()> menus,
                    std::weak_ptr<AppShare> share, std::function<TearOffPorts()> tearOff)
        : m_controller(controller), m_app(app), m_menus(std::move(menus)), m_share(std::move(share)),
          m_tearOff(std::move(tearOff))
    {
    }

    // Set after construction, because the window is built on a view that already refers to this
    // frame. Until then windowFrame() gives none.
    void setWindow(QuickMainWindow *window) { m_window = window; }

    MainFrameControls &frameControls() override { return m_controller; }
    ItemMenuHost &items() override { return *this; }
    LibraryPort *library() override { return this; }
    std::optional<QString> noteColor(const TabItem &item) const override
    {
        // A project's id names a folder, not a note, so it is not looked up among the notes.
        if (item.kind == TabItem::Kind::project) {
            return std::nullopt;
        }
        const std::optional<Note> note = m_app.store().note(item.id);
        return note ? std::optional(note->color) : std::nullopt;
    }
    // A shared team board is enough. Otherwise the id stored in the defaults must still lead to a
    // note that is a board and is not being deleted: a stored id that now names a sticky, or no
    // note at all, gives false.
    bool hasHome() const override
    {
        if (m_app.sharedTeamBoard()) {
            return true;
        }
        const std::optional<QJsonValue> stored =
            m_app.defaults().value(QString::fromLatin1(MainWindowController::kMainBoardKey));
        // A missing value and one of another type are treated alike.
        if (!stored || !stored->isString()) {
            return false;
        }
        const auto state = m_app.store().notes().constFind(stored->toString());
        return state != m_app.store().notes().constEnd() && state->note.kind == NoteKind::board &&
               !state->isDeleting;
    }

    bool hasMeetings() const override { return m_app.seams().meeting->available(); }

    void tearOff(const QUuid &tabId, QPointF screenPoint) override
    {
        // The controller takes the desk's own kind of point, and converting from Qt's screen
        // coordinates needs the primary screen's height.
        m_controller.tearOff(tabId, fromQt(screenPoint, primaryScreenHeight()));
    }
    void startMeeting(const std::optional<QString> &projectId) override
    {
        m_app.seams().meeting->openMeeting(MeetTarget::newMeeting(projectId));
    }

    std::optional<QString> folderError() const override { return m_app.folderError(); }
    void dismissFolderError() override { m_app.dismissFolderError(m_app.clock().now()); }
    std::optional<QString> projectNotice() const override { return m_app.projectNotice(); }
    void dismissProjectNotice() override { m_app.setProjectNotice(std::nullopt); }
    std::optional<QString> folderName(const QString &projectId) const override
    {
        const auto folder = m_app.store().folders().constFind(projectId);
        return folder != m_app.store().folders().constEnd() ? std::optional(folder->name) : std::nullopt;
    }

    void showMenus(QPointF screenPoint) override
    {
        // Asked for at each opening rather than kept, so the menus may come later than the window;
        // while there are none, the button does nothing.
        const MenuSource *menus = m_menus ? m_menus() : nullptr;
        if (!menus) {
            return;
        }
        std::optional<QString> tabNote;
        if (const std::optional<TabItem> shown = m_controller.model().tabs().active().current()) {
            tabNote = shown->looseNote(m_app.store().folders());
        }
        // The model outlives every window and menu; the tab's sticky is taken
        // as the menu opens.
        AppModel &app = m_app;
        popUpMainWindowMenu(*menus, screenPoint.toPoint(), [&app, tabNote](MenuState &state, MenuActions &actions) {
            focusLastUsedNote(state, actions, app, tabNote);
        });
    }
    std::optional<QRectF> windowFrame() const override
    {
        // The tracked pointer turns null when the window is destroyed, so a view still reading the
        // frame during closing gets none instead of a dangling window.
        return m_window ? m_window->frame() : std::nullopt;
    }

    // --- The item menus ---------------------------------------------------------
    ItemMenuControls &menuControls() override { return m_controller; }
    NoteActions &noteActions() override { return m_app; }
    std::optional<QString> signedInUserId() const override
    {
        const std::optional<User> &me = m_app.session().me();
        return me ? std::optional(me->id) : std::nullopt;
    }
    bool sharingAvailable() const override { return !m_share.expired(); }
    void openLoose(const QString &noteId) override { m_app.openNote(noteId, false); }

    // --- The library sidebar ------------------------------------------------------
    LibraryControls &libraryControls() override { return m_controller; }
    void newNote() override { m_app.newNote(std::nullopt); }
    QString userName() const override { return m_app.me().name; }
    std::optional<QString> userEmail() const override
    {
        const std::optional<User> &me = m_app.session().me();
        return me ? std::optional(me->email) : std::nullopt;
    }
    void signOut() override { m_app.signOut(); }
    bool hasShortcuts() const override
    {
        const MenuSource *menus = m_menus ? m_menus() : nullptr;
        return menus && menus->actions().showShortcuts;
    }
    // Checks the source and the action again even after hasShortcuts() said yes, since the source
    // is fetched anew by each call; calling an empty std::function would throw.
    void showShortcuts() override
    {
        const MenuSource *menus = m_menus ? m_menus() : nullptr;
        if (menus && menus->actions().showShortcuts) {
            menus->actions().showShortcuts();
        }
    }
    bool hasSettings() const override { return m_app.seams().windows != nullptr; }
    void showSettings() override
    {
        if (m_app.seams().windows) {
            m_app.seams().windows->showTolvarSettings();
        }
    }
    bool confirmDeleteAggregate(const QString &title) override { return m_app.confirmDeleteAggregate(title); }
    // The ids are taken by value because the coroutine runs on after its first wait, when the
    // caller's strings may be gone. An APIError becomes the model's folder error, which the window
    // shows; other exceptions pass on to whoever awaits the task. On success nothing is changed
    // here.
    QCoro::Task<> deleteAggregate(QString projectId, QString noteId) override
    {
        // The application outlives the window's tasks; the model is reached
        // through its service client, kept alive by the task.
        AppModel *app = &m_app;
        const std::shared_ptr<APIClient> api = app->sharedApi();
        try {
            co_await api->deleteAggregate(projectId, noteId);
        } catch (const APIError &error) {
            app->showFolderError(error.userMessage());
        }
    }
    QQuickItem *tearOffArea(QQuickItem *parent, const TabItem &item,
                            std::function<void(Qt::KeyboardModifiers)> clicked) override
    {
        // Null tells the caller that the row has no tear-off area.
        if (!m_tearOff) {
            return nullptr;
        }
        // The ports are gathered anew for each area, and the item is copied into it, so the area
        // does not depend on the row's own reference staying valid.
        auto *area = new TearOffArea(m_tearOff(), parent);
        area->view().item = item;
        area->view().onClick = std::move(clicked);
        return area;
    }

private:
    MainWindowController &m_controller;
    AppModel &m_app;
    std::function<const MenuSource *()> m_menus;
    std::weak_ptr<AppShare> m_share;
    std::function<TearOffPorts()> m_tearOff;
    QPointer<QuickMainWindow> m_window;
};

// The controller's window: the Qt Quick window over its view model.
class LiveMainWindow final : public MainWindowPort {
public:
    // m_frame is declared before m_share and so initialised first: it copies `share` before the
    // pointer is moved from. Swapping the two members would hand the frame an empty pointer.
    LiveMainWindow(MainWindowController &controller, AppModel &app, QQmlEngine &engine,
                   std::function<const MenuSource *()> menus, std::weak_ptr<AppShare> share,
                   std::function<TearOffPorts()> tearOff)
        : m_frame(controller, app, std::move(menus), share, std::move(tearOff)), m_share(std::move(share))
    {
        AppAppearance *theme = AppAppearance::create(nullptr, nullptr);
        const auto colors = [theme] { return theme->colors(); };
        m_view = std::make_unique<MainWindowView>(m_frame, colors().boardCanvas, colors().mainPanel);
        m_view->setWindowScheme(theme->colorScheme());
        // The view is the context here and in the refresh connections below, so destroying it in
        // close() ends them and the raw pointer they capture is not used afterwards.
        QObject::connect(theme, &AppAppearance::changed, m_view.get(), [view = m_view.get(), colors, theme] {
            view->setCanvasColors(colors().boardCanvas, colors().mainPanel);
            view->setWindowScheme(theme->colorScheme());
        });
        // The view reads again what the store and the application change.
        const auto refresh = [view = m_view.get()] { view->refresh(); };
        QObject::connect(&app.store(), &NotesStore::notesChanged, m_view.get(), refresh);
        QObject::connect(&app.store(), &NotesStore::foldersChanged, m_view.get(), refresh);
        QObject::connect(&app, &AppModel::folderErrorChanged, m_view.get(), refresh);
        QObject::connect(&app, &AppModel::projectNoticeChanged, m_view.get(), refresh);
        QObject::connect(&app.session(), &Session::meChanged, m_view.get(), refresh);
        QObject::connect(&controller.projects(), &ProjectResolver::unavailableChanged, m_view.get(), refresh);
        // The sidebar is given plain pointers to both components, which is why they are members:
        // they are released with this object, after close() has destroyed the view.
        if (LibrarySidebarView *sidebar = m_view->sidebar()) {
            // The invitations' rows and badge are the sharing views'.
            m_inviteRow = std::make_unique<QQmlComponent>(&engine, QUrl(QString::fromLatin1(kInviteRowView)));
            m_inviteBadge = std::make_unique<QQmlComponent>(&engine, QUrl(QString::fromLatin1(kInviteBadgeView)));
            sidebar->setInvites(app.seams().invites->rows());
            sidebar->setInviteViews(m_inviteRow.get(), m_inviteBadge.get());
        }
        // A double click on the strip does what the desktop's own title bars do.
        spawn(lcApp(), "title bar setting", [view = QPointer<MainWindowView>(m_view.get())]() -> QCoro::Task<> {
            const std::optional<QString> setting = co_await TitleBarSetting::read();
            if (view) {
                view->setDoubleClickSetting(setting);
            }
        });
        // The closure looks the window up at each call because m_window is still empty here and is
        // built only below. Asked too early, it answers null.
        m_panel = LiveActivityPanel::make(controller, app, [this] { return m_window ? m_window->window() : nullptr; });
        if (m_panel) {
            // The view keeps a pointer to the panel's model, so the panel must outlive the view.
            m_view->setActivityPanel(&m_panel->model());
        }
        m_window = std::make_unique<QuickMainWindow>(engine, *m_view, app.defaults());
        // A request to close goes to the controller; nothing in this handler closes the window
        // itself.
        m_window->onCloseRequested = [target = &controller] { target->closeRequested(); };
        m_frame.setWindow(m_window.get());
        // Without a share object at construction, "sharing" is not watched at all. The
        // connection's context is the model, not this window, so it does not end with the window:
        // close() must cut it before the captured `this` goes.
        if (!m_share.expired()) {
            MainWindowModel *model = &controller.model();
            m_sharingWatch = QObject::connect(model, &MainWindowModel::sharingChanged, model,
                                              [this, model] { showSharing(*model); });
        }
    }
    ~LiveMainWindow() override { close(); }

    void show() override { m_window->activate(); }
    void activate() override { m_window->activate(); }
    void hide() override { m_window->hide(); }
    bool isVisible() const override { return m_window->isVisible(); }
    void setTitle(const QString &title) override { m_window->setTitle(title); }
    QWindow *window() const override { return m_window ? m_window->window() : nullptr; }
    // May run more than once: the destructor calls it again after an explicit close and finds the
    // connection cut and the members empty. The watch is cut first because closing the popover can
    // clear the model's "sharing", whose signal would otherwise lead back into showSharing() in
    // the middle of closing.
    void close() override
    {
        QObject::disconnect(m_sharingWatch);
        // Emptied before closeShare(), so a closing callback run from inside that call no longer
        // finds its item in m_shared.
        if (const std::optional<TabItem> shown = std::exchange(m_shared, std::nullopt)) {
            if (const std::shared_ptr<AppShare> share = m_share.lock()) {
                share->closeShare(shown->id);
            }
        }
        // The window goes first, letting go of the host views inside it.
        m_window.reset();
        m_view.reset();
        // Last of the three, since the view was given the panel's model.
        m_panel.reset();
    }

private:
    // The header's share popover follows the model's "sharing": the project's
    // sheet for a project, the sticky's for a sticky or board, beside the
    // header's share button. Closing it clears "sharing" again.
    void showSharing(MainWindowModel &model)
    {
        // Compares what the model wants with what is shown, so a repeated signal for the same item
        // does not reopen its sheet. If the share object is gone, nothing is opened and m_shared
        // is left alone.
        const std::optional<TabItem> wanted = model.sharing();
        const std::shared_ptr<AppShare> share = m_share.lock();
        if (m_shared == wanted || !share) {
            return;
        }
        // The old popover goes before the new one opens, so only one stands at a time. When the
        // model clears "sharing", this is the only step that runs.
        if (const std::optional<TabItem> shown = std::exchange(m_shared, std::nullopt)) {
            share->closeShare(shown->id);
        }
        if (!wanted) {
            return;
        }
        // Recorded before the popover opens, so a signal raised while opening finds the wanted
        // item already in place and returns.
        m_shared = wanted;
        // Stays null when there is no window or the button is not found; the sheet is then asked
        // to open without an anchor.
        QQuickItem *anchor = nullptr;
        if (QQuickWindow *window = m_window ? m_window->window() : nullptr) {
            anchor = findShownItem(window->contentItem(), QStringLiteral("shareButton"));
        }
        // The callback can run much later, so it tracks the model instead of trusting its address
        // and keeps its own copy of the item, as m_shared may have moved on.
        QPointer<MainWindowModel> watched = &model;
        const TabItem item = *wanted;
        // Each half acts only while its side still names this item. Say A's popover is open and
        // the model turns to B: m_shared has been emptied and the model names B, so A's closing
        // touches neither, and B's sheet stays.
        auto closed = [this, watched, item] {
            // Cleared before the model is told: setSharing() can signal showSharing() again, which
            // then finds both sides empty and returns at once.
            if (m_shared == item) {
                m_shared = std::nullopt;
            }
            if (watched && watched->sharing() == item) {
                watched->setSharing(std::nullopt);
            }
        };
        if (item.kind == TabItem::Kind::project) {
            share->openProject(item.id, anchor, std::move(closed));
        } else {
            share->openSticky(item.id, anchor, std::move(closed));
        }
    }

    static constexpr const char *kInviteRowView = "qrc:/qt/qml/Vellumix/Sharing/InviteRow.qml";
    static constexpr const char *kInviteBadgeView = "qrc:/qt/qml/Vellumix/Sharing/InviteBadge.qml";

    // Declared first and so destroyed last, because the view refers to it for as long as it lives.
    ControllerFrame m_frame;
    std::weak_ptr<AppShare> m_share;
    std::optional<TabItem> m_shared;
    // Kept so that close() can cut the connection; the other connections made in the constructor
    // end with the view.
    QMetaObject::Connection m_sharingWatch;
    // Outlive the window that shows them.
    std::unique_ptr<QQmlComponent> m_inviteRow;
    std::unique_ptr<QQmlComponent> m_inviteBadge;
    std::unique_ptr<LiveActivityPanel> m_panel;
    std::unique_ptr<MainWindowView> m_view;
    std::unique_ptr<QuickMainWindow> m_window;
};

} // namespace

std::unique_ptr<MainWindowPort> makeLiveMainWindow(MainWindowController &controller, AppModel &app,
                                                   QQmlEngine &engine, std::function<const MenuSource *()> menus,
                                                   std::weak_ptr<AppShare> share, std::function<TearOffPorts()> tearOff)
{
    return std::make_unique<LiveMainWindow>(controller, app, engine, std::move(menus), std::move(share),
                                            std::move(tearOff));
}

std::shared_ptr<TabHostFactory> makeLiveTabHosts(AppModel &app, QQmlEngine &engine, LiveStickies &stickies)
{
    return std::make_shared<LiveTabHosts>(app, engine, stickies);
}

} // namespace vx
