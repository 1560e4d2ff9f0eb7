/*
 * Runs the application model with a real window manager and AppMainWindow over fake windows and
 * hosts that record what happens to them. wire() joins the two sides: the manager builds the main
 * window through a callback, and the model reaches the manager through its seam. make() has to
 * come before wire(), which uses the model's store. The tests follow the main window from showing
 * to hiding, sign-out and return.
 */
#include "application/app_main_window.h"
#include "desk/window_manager.h"

#include "../mainwindow/main_window_fakes.h"
#include "app_fixture.h"
#include "support/fake_sticky.h"

namespace vx::test {
namespace {

// The application model over a real window manager whose main window is
// made of fake parts (or of none, as in an application without one).
struct AppMainWindowTest : AppFixture {
    // Shared with the fake window, so what it recorded can still be read once the window is gone.
    std::shared_ptr<WindowRecord> record = std::make_shared<WindowRecord>();
    std::shared_ptr<FakeHosts> hosts = std::make_shared<FakeHosts>(clock);
    std::shared_ptr<QStringList> stickyLog = std::make_shared<QStringList>();
    std::shared_ptr<AppMainWindow> main;
    std::shared_ptr<WindowManager> windows;

    void wire(bool withParts)
    {
        // Stays empty when withParts is false, and canShowMain() is then false.
        MainWindowParts parts;
        if (withParts) {
            parts.makeWindow = [this](MainWindowController &) { return std::make_unique<FakeWindow>(record); };
            parts.hosts = hosts;
        }
        WindowManager::Services services;
        services.makeWindow = [this](const Note &note, const Rect &paper, NoteWindowDesk &) {
            return std::make_unique<FakeSticky>(note.id, paper, stickyLog);
        };
        windows = std::make_shared<WindowManager>(model->store(), *clock, desk, std::move(services));
        // The parts are copied into the callback, because the manager may call it after wire() has
        // returned.
        windows->makeMainWindow([this, parts](WindowManager &desk) {
            // Kept so that tests can reach the controller; a window built after closeAll()
            // replaces the earlier one here.
            main = std::make_shared<AppMainWindow>(*model, parts, desk);
            return main;
        });
        model->seams().windows = windows;
    }
    void addSticky(const QString &id)
    {
        Note note;
        note.id = id;
        note.color = QStringLiteral("yellow");
        note.preview = QStringLiteral("Sticky ") + id;
        note.role = QStringLiteral("owner");
        model->store().apply(NoteEvent{NoteEvent::Upsert{note}});
    }
};

TEST_F(AppMainWindowTest, WithoutItsPartsNothingReachesAMainWindow)
{
    make(QStringLiteral("tok-ana"));
    wire(false);
    addSticky("s");
    EXPECT_FALSE(windows->canShowMain());
    EXPECT_FALSE(windows->canShowBoards());
    // Three ways in, two through the model and one straight through the manager. None may build a
    // window, and no tab may be remembered for later.
    model->showHome();
    model->openInMainWindow("s");
    windows->openInMain(TabItem::sticky("s"), false);
    EXPECT_FALSE(windows->hasMainWindow());
    EXPECT_EQ(record->shows, 0);
    EXPECT_FALSE(windows->hasSavedTabs());
}

TEST_F(AppMainWindowTest, TheHomeShowsTheMainWindowAndAStickyOpensInItsActiveTab)
{
    make(QStringLiteral("tok-ana"));
    wire(true);
    addSticky("s");
    ASSERT_TRUE(windows->canShowMain());
    EXPECT_FALSE(windows->canShowBoards()) << "no board tabs yet";

    model->showHome();
    ASSERT_TRUE(windows->hasMainWindow());
    EXPECT_TRUE(record->visible);
    EXPECT_TRUE(windows->hasVisibleWindow());

    model->openInMainWindow("s");
    MainWindowController *controller = main->controller();
    EXPECT_EQ(controller->model().tabs().active().current(), TabItem::sticky("s"));
    EXPECT_TRUE(windows->mainWindowShowsSomething());
    EXPECT_EQ(record->title, QStringLiteral("Sticky s"));

    // The store's changes reach the tabs through the window manager.
    controller->content(controller->model().tabs().active().id);
    model->store().apply(NoteEvent{NoteEvent::Removed{"s"}});
    windows->sync();
    EXPECT_FALSE(windows->mainWindowShowsSomething());
}

TEST_F(AppMainWindowTest, SignOutTearsTheWindowDownAndItsTabsComeBackNextTime)
{
    make(QStringLiteral("tok-ana"));
    wire(true);
    addSticky("s");
    windows->openInMain(TabItem::sticky("s"), false);
    // Asks for the active tab's content before the close; the log must then show exactly one
    // teardown, for this sticky.
    main->controller()->content(main->controller()->model().tabs().active().id);

    windows->closeAll();
    EXPECT_FALSE(windows->hasMainWindow());
    EXPECT_TRUE(record->closed);
    EXPECT_EQ(hosts->log->filter("tear down"), QStringList{"tear down sticky:s"});
    EXPECT_TRUE(windows->hasSavedTabs());

    *record = WindowRecord{};
    // The record was reset, so visible can only come from the rebuilt window. No item is named
    // here, so the sticky in the active tab comes from the saved tabs.
    windows->showMain(std::nullopt);
    EXPECT_EQ(main->controller()->model().tabs().active().current(), TabItem::sticky("s"));
    EXPECT_TRUE(record->visible);
}

TEST_F(AppMainWindowTest, SignOutWipesThePagesDataOnlyOnceTheClosedBoardsAreGone)
{
    make(QStringLiteral("tok-ana"));
    wire(true);
    model->launch();
    settle();
    windows->showMain(std::nullopt);
    // A closed board flushes its page for a while: its web view still runs
    // on the user's profile.
    hosts->holdBoards();
    // Only the difference counts, as wipes may have happened before.
    const std::size_t before = wipes();
    signOut();
    // The window is already gone at this point, yet the held boards still keep the wipe back.
    EXPECT_EQ(wipes(), before);
    EXPECT_FALSE(windows->hasMainWindow());
    hosts->releaseBoards();
    settle();
    EXPECT_EQ(wipes(), before + 1);
}

TEST_F(AppMainWindowTest, ClosingTheWindowOnlyHidesIt)
{
    make(QStringLiteral("tok-ana"));
    wire(true);
    windows->showMain(std::nullopt);
    // Unlike closeAll(), a close request keeps the main window: it is no longer visible but still
    // exists.
    main->controller()->closeRequested();
    EXPECT_FALSE(windows->hasVisibleWindow());
    EXPECT_TRUE(windows->hasMainWindow());
}

} // namespace
} // namespace vx::test
