#include "app_fixture.h"

#include "application/app_delegate.h"
#include "application/app_editor_services.h"
#include "application/menus/menu_bar_menus.h"
#include "application/app_note_window.h"
#include "application/menus/application_menus.h"
#include "application/live_stickies.h"
#include "application/menus/status_menu.h"
#include "desk/window_manager.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "notewindow/note_drag_tracker.h"
#include "notewindow/sticky_menu.h"

using namespace vx;
using namespace vx::test;

namespace {

// The application delegate's object graph as the running application builds
// it (live window manager, stickies, menus and status item), over this
// fixture's service and clock, signed in as Ana.
struct LiveWiring : AppFixture {
    std::unique_ptr<AppDelegate> delegate;

    void build()
    {
        AppModel::Parts parts = makeParts(QStringLiteral("tok-ana"), true);
        parts.editorWebData = std::make_shared<EditorWebData>(parts.paths, SchemeMedia::of(*parts.images));
        delegate = std::make_unique<AppDelegate>();
        delegate->build(std::move(parts));
    }
    ~LiveWiring() override { delegate.reset(); }

    AppModel &app() { return *delegate->model(); }
};

// Calls every question a sticky window asks of the application once.
void askEverything(NoteWindowApp &app, NoteWindowDesk &desk, const QString &id)
{
    const std::optional<Note> note = app.note(id);
    ASSERT_TRUE(note.has_value());
    Layout layout = note->layout.value_or(Layout{});
    layout.noteId = id;
    app.updateLayout(id, layout);
    app.toggleCollapse(id);
    app.toggleFloating(id);
    app.toggleSide(id, StickyChrome::Corner::sections);
    app.setShowMarks(!app.showMarks());
    app.reconcile();
    EXPECT_FALSE(app.project(id).has_value());
    app.refreshProject(QStringLiteral("f1"));
    app.menuCommand(id, StickyMenuEntry::Command::setSize, QStringLiteral("L"));
    app.theme(*note);
    for (const Rect &frame : desk.visibleFrames()) {
        EXPECT_GT(frame.width, 0);
    }
    desk.mouseButtonDown();
    desk.reduceMotion();
    desk.paperFrames(id);
    EXPECT_FALSE(desk.isSelected(id));
    EXPECT_FALSE(desk.clearSelection());
    desk.toggleSelected(id);
    desk.pointerDown(id);
    desk.clearGroupDrag();
    desk.stickyMoved(id);
    desk.resignedKey(id);
    desk.showGuides({});
    desk.alignmentFeedback();
    NoteDragTracker tracker(nullptr, Point{0, 0}, Rect{0, 0, 300, 250}, {}, DragFeedback{});
    desk.prepareFiling(tracker, id);
    desk.dropEnded();
    desk.becameKey(id);
    app.closeNote(id);
    app.undoDelete(id);
}

// Calls every question an editor page's host asks of the application once,
// and sees the sticky a link names opened, its block kept for its window.
void askEverything(EditorServices &services, const QString &id, const WindowManager &windows,
                   const std::function<void()> &settle)
{
    EXPECT_NE(services.notes(), nullptr);
    EXPECT_NE(services.images(), nullptr);
    EXPECT_NE(services.viewer(), nullptr) << "the pages' images reach the viewer";
    EXPECT_NE(services.clock(), nullptr);
    services.me();
    services.myUserId();
    services.hasAgent();
    services.language();
    services.theme(*services.notes()->note(id));
    EXPECT_FALSE(services.openAppLink(QStringLiteral("vellumix://nowhere")));
    EXPECT_TRUE(services.openAppLink(QStringLiteral("vellumix://note/") + id));
    EXPECT_FALSE(services.openMeeting(QUrl(QStringLiteral("https://service.vellumix.dev/meet/z"))));
    services.openNote(id);
    settle();
    const std::optional<Note> opened = services.notes()->note(id);
    EXPECT_TRUE(opened && opened->layout && opened->layout->open) << "the sticky a link names is opened";
    // Here no window can be made (no web profile): the block waits for the
    // window to come; an open one scrolls at once (the window manager's test).
    services.scrollNoteTo(id, QStringLiteral("b1"));
    EXPECT_EQ(windows.pendingScrolls().value(id), QStringLiteral("b1"));
    services.removeBlocks({QStringLiteral("b1")}, id);
    services.broadcastDrag(std::nullopt, id);
    EXPECT_NE(services.makeProjectLink(BridgeProject{QStringLiteral("f1"), QStringLiteral("Casa")}, {}), nullptr)
        << "a project's own sticky gets its project page";
}

bool enabled(const QList<MenuItem> &items, const char *key)
{
    const MenuItem *item = findMenuItem(items, QLatin1String(key));
    return item && item->enabled;
}

TEST_F(LiveWiring, EveryQuestionIsAnsweredAndWhatIsUnavailableIsDisabledOrAbsent)
{
    build();
    LiveStickies &stickies = *delegate->stickies();
    const QString id = app().store().create(std::nullopt, std::nullopt);

    auto *manager = dynamic_cast<WindowManager *>(app().seams().windows.get());
    ASSERT_NE(manager, nullptr);
    askEverything(stickies.noteWindow(), *manager, id);
    askEverything(stickies.editorServices(), id, *manager, [this] { settle(); });
    settle();

    // The boards of canvas blocks, voice memos and the hold-to-talk voice
    // are there.
    EditorServices &pages = stickies.editorServices();
    EXPECT_NE(pages.boards(), nullptr);
    EXPECT_NE(pages.dictation(), nullptr);
    EXPECT_NE(pages.holdVoice(), nullptr);
    const WindowManagerPort &windows = *app().seams().windows;
    EXPECT_TRUE(windows.canShowMain()) << "the main window is there";
    EXPECT_TRUE(windows.canShowBoards()) << "boards open in the main window";

    // Each maps to a disabled item of the sticky's own menu...
    const NoteWindowApp &stickyApp = stickies.noteWindow();
    const auto available = [&stickyApp](StickyMenuEntry::Command command) { return stickyApp.available(command); };
    const QList<StickyMenuEntry> entries =
        StickyMenu::restricted(StickyMenu::entries(*app().store().note(id), std::nullopt, QString()), available);
    int unavailable = 0;
    for (const StickyMenuEntry &entry : entries) {
        if (entry.command == StickyMenuEntry::Command::none) {
            continue;
        }
        EXPECT_EQ(entry.enabled, available(entry.command)) << entry.label.toStdString();
        unavailable += entry.enabled ? 0 : 1;
    }
    EXPECT_EQ(unavailable, 0) << "every entry has its window now";
    EXPECT_TRUE(available(StickyMenuEntry::Command::sendToClaude)) << "the Claude popover is there";

    // ... of the menu bar, with that sticky focused ...
    manager->becameKey(id);
    ApplicationMenus &menus = *delegate->menus();
    const MenuState state = menus.state();
    ASSERT_TRUE(state.focused.has_value());
    QList<MenuItem> bar;
    for (const MenuBarMenu &menu : applicationMenus(state, menus.actions())) {
        bar.append(menu.items);
    }
    EXPECT_TRUE(enabled(bar, "floating")) << "the note menu is live";
    EXPECT_TRUE(enabled(bar, "newNote"));
    EXPECT_TRUE(enabled(bar, "openPalette")) << "the sticky's palette opens";
    for (const char *key : {"mainWindow", "openInMain", "newBoard", "teamMap"}) {
        EXPECT_TRUE(enabled(bar, key)) << key << " reaches the main window";
    }
    EXPECT_TRUE(enabled(bar, "share")) << "the sticky's share popover opens";

    // ... and in the status menu, where "Janela principal" is there now.
    const QList<MenuItem> status = statusMenu(state, menus.actions());
    EXPECT_NE(findMenuItem(status, QStringLiteral("newNote")), nullptr);
    EXPECT_NE(findMenuItem(status, QStringLiteral("mainWindow")), nullptr);
}

// Activating the status icon with no sticky open shows the home: before the
// account's notes are known no board is made for it (once they are, the team's
// board is made once: the home_board journey).
TEST_F(LiveWiring, TheHomeMakesNoBoardBeforeTheNotesAreKnown)
{
    build();
    trail.clear();
    app().showHome();
    app().openMainBoard();
    clock->advance(Millis(5000));
    settle();
    EXPECT_TRUE(app().store().notes().isEmpty());
    EXPECT_FALSE(contains(trail, "POST notes"));
}

} // namespace
