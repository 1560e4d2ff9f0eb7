/*
 * Builds the main window on first showing, keeps it for later calls, and tears it down in close().
 * showMain() is the one place that makes the controller; the open calls go through it and stop
 * when the window's parts are absent, while the queries and sync() work with whatever controller
 * exists and create none. The controller reaches back into the application through Services, which
 * borrows the model, the window manager and this object. After close() the next showMain() builds
 * services and controller anew.
 */
#include "application/app_main_window.h"

#include "application/app_model.h"
#include "desk/window_manager.h"
#include "editor/editor_host.h"

#include <algorithm>

namespace vx {

// What the main window asks of the application, over the application model.
class AppMainWindow::Services final : public MainWindowApp {
public:
    // The shared pointer has a deleter that does nothing: the model keeps owning the API. Weak
    // pointers handed out by aggregatesAPI() depend on this member, so they can no longer be
    // locked once it and any locked copies are gone.
    Services(AppModel &model, WindowManager &windows, AppMainWindow &owner)
        : m_model(model), m_windows(windows), m_owner(owner),
          m_aggregates(std::shared_ptr<ProjectAggregatesAPI>(&model.api(), [](ProjectAggregatesAPI *) {}))
    {
    }

    NotesStore &store() override { return m_model.store(); }
    Defaults &defaults() override { return m_model.defaults(); }
    std::weak_ptr<ProjectAggregatesAPI> aggregatesAPI() override { return m_aggregates; }
    std::shared_ptr<ActivitySearchAPI> activityAPI() override { return m_windows.activitySearchAPI(); }
    std::shared_ptr<SearchClient> searchClient() override { return m_windows.searchClient(); }
    std::optional<QString> sharedTeamBoard() const override { return m_model.sharedTeamBoard(); }
    bool isLiveBoard(const QString &id) const override
    {
        const auto state = m_model.store().notes().constFind(id);
        return state != m_model.store().notes().cend() && state->note.kind == NoteKind::board && !state->isDeleting;
    }
    void openNote(const QString &id, bool highlight) override { m_model.openNote(id, highlight); }
    void activate() override { m_windows.activate(); }
    bool tearOff(const QString &stickyId, Point point) override
    {
        return m_windows.tearOff(stickyId, point) != nullptr;
    }
    void showPalette() override
    {
        // Looked up at the time of the call, so setPalette() may come after the window was made.
        if (m_owner.m_showPalette) {
            m_owner.m_showPalette();
        }
    }
    // Without a palette a board's link picker gets none at once.
    void pickSticky(std::function<void(std::optional<QString>)> done) override
    {
        if (m_owner.m_pickSticky) {
            m_owner.m_pickSticky(std::move(done));
        } else {
            done(std::nullopt);
        }
    }

private:
    AppModel &m_model;
    WindowManager &m_windows;
    AppMainWindow &m_owner;
    std::shared_ptr<ProjectAggregatesAPI> m_aggregates;
};

AppMainWindow::AppMainWindow(AppModel &model, MainWindowParts parts, WindowManager &windows)
    : m_model(model), m_parts(std::move(parts)), m_windows(windows)
{
}

AppMainWindow::~AppMainWindow()
{
    close();
}

MainWindowController *AppMainWindow::showMain(const std::optional<TabItem> &home)
{
    if (!present()) {
        return nullptr;
    }
    if (!m_controller) {
        m_services = std::make_shared<Services>(m_model, m_windows, *this);
        // The model outlives the window: the controller only borrows its clock.
        std::shared_ptr<Clock> clock(&m_model.clock(), [](Clock *) {});
        m_controller = std::make_unique<MainWindowController>(m_services, m_model.defaults(), std::move(clock),
                                                              m_parts.hosts, m_parts.makeWindow);
        // Moving to another tab is moving on from the sticky window the
        // person was in before: the main window's menu then acts on the tab.
        MainWindowModel &model = m_controller->model();
        // Only a changed activeId counts: the lambda keeps the last one seen, so a signal that
        // leaves tab A active does nothing, and one that moves from A to B forgets the key note
        // once.
        QObject::connect(&model, &MainWindowModel::tabsChanged, m_controller.get(),
                         [this, &model, shown = model.tabs().activeId]() mutable {
                             if (model.tabs().activeId != shown) {
                                 shown = model.tabs().activeId;
                                 m_windows.forgetLastKeyNote();
                             }
                         });
        // A board page waits for the stickies opening beside it.
        m_controller->setBoardPagesWait([this] { return m_windows.boardPagesWait(); });
        // With the controller as context the connection ends when close() destroys it, so the
        // captured pointer is not used afterwards.
        QObject::connect(&m_windows, &WindowManager::boardPagesMayStart, m_controller.get(),
                         [controller = m_controller.get()] { controller->boardPagesMayStart(); });
    }
    m_controller->startIfEmpty(home);
    m_controller->sync();
    m_controller->showWindow();
    return m_controller.get();
}

void AppMainWindow::openInMain(const TabItem &item, bool newTab)
{
    if (showMain(std::nullopt)) {
        m_controller->open(item, newTab);
    }
}

void AppMainWindow::openBoard(const QString &id, const std::optional<QString> &focus, bool section)
{
    if (showMain(std::nullopt)) {
        m_controller->open(TabItem::board(id), false, focus, section);
    }
}

bool AppMainWindow::showsSomething() const
{
    if (!m_controller) {
        return false;
    }
    const QList<MainTab> &tabs = m_controller->model().tabs().tabs;
    // Tabs alone are not enough: a window whose tabs are all without a current item shows nothing.
    return std::any_of(tabs.cbegin(), tabs.cend(), [](const MainTab &tab) { return tab.current().has_value(); });
}

bool AppMainWindow::isVisible() const
{
    return m_controller && m_controller->window() && m_controller->window()->isVisible();
}

bool AppMainWindow::hasSavedTabs() const
{
    if (!present()) {
        return false;
    }
    const auto stored = m_model.defaults().stringValue(QLatin1String(MainTabs::kDefaultsKey));
    if (!stored) {
        return false;
    }
    // Reads the stored tabs without building the window. Text that does not decode counts as no
    // tabs.
    const auto tabs = MainTabs::decode(stored->toUtf8());
    return tabs && std::any_of(tabs->tabs.cbegin(), tabs->tabs.cend(),
                               [](const MainTab &tab) { return tab.current().has_value(); });
}

void AppMainWindow::sync()
{
    if (m_controller) {
        m_controller->sync();
    }
}

QCoro::Task<> AppMainWindow::flushBoards(Millis limit)
{
    if (m_controller) {
        co_await m_controller->flushBoards(limit);
    }
}

QList<EditorHost *> AppMainWindow::editorHosts() const
{
    return m_controller ? m_controller->editorHosts() : QList<EditorHost *>{};
}

void AppMainWindow::close()
{
    if (m_controller) {
        // tearDown() runs while the services still exist, as they are dropped last. A second
        // close(), such as the destructor's after a sign-out, finds no controller and does nothing
        // more.
        m_controller->tearDown();
        m_controller.reset();
    }
    m_services.reset();
}

// Closes nothing itself: it waits on the host factory, which m_parts keeps after close() has
// dropped the controller. Without a factory it ends at once.
QCoro::Task<> AppMainWindow::closed()
{
    // The factory outlives this window if the window goes meanwhile.
    const std::shared_ptr<TabHostFactory> hosts = m_parts.hosts;
    if (hosts) {
        co_await hosts->closedBoardsGone();
    }
}

} // namespace vx
