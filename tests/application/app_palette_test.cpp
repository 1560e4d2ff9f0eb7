/*
 * Feeds notes and folders straight into the model's store, asks the palette for its catalog, its
 * recents or an action, and reads the outcome back from the store, the saved pins, the copied text
 * or the main window's tabs. The fixture builds a window manager on that same store, lets it make
 * the main window, and constructs the palette from the model and both of these. The main window
 * has no controller until something shows it, so the tests assert the controller before they read
 * tabs through it.
 */
#include "application/app_main_window.h"
#include "application/app_palette.h"
#include "desk/window_manager.h"
#include "library/pins.h"

#include "../mainwindow/main_window_fakes.h"
#include "app_fixture.h"
#include "support/fake_sticky.h"

#include <QDesktopServices>
#include <QQmlEngine>

namespace vx::test {
namespace {

// The palette's feeding over the application model and a real window
// manager whose main window is made of fake parts.
struct AppPaletteTest : AppFixture {
    std::shared_ptr<WindowRecord> record = std::make_shared<WindowRecord>();
    std::shared_ptr<FakeHosts> hosts = std::make_shared<FakeHosts>(clock);
    std::shared_ptr<QStringList> stickyLog = std::make_shared<QStringList>();
    std::shared_ptr<AppMainWindow> main;
    std::shared_ptr<WindowManager> windows;
    QQmlEngine engine;
    // Declared last, and reset in TearDown too, so it is gone before the engine, the windows and
    // the model it was built from.
    std::unique_ptr<AppPalette> palette;

    void SetUp() override
    {
        // Comes first because the window manager below is built on the model's store.
        make(QStringLiteral("tok-ana"));
        MainWindowParts parts;
        parts.makeWindow = [this](MainWindowController &) { return std::make_unique<FakeWindow>(record); };
        parts.hosts = hosts;
        WindowManager::Services services;
        services.makeWindow = [this](const Note &note, const Rect &paper, NoteWindowDesk &) {
            return std::make_unique<FakeSticky>(note.id, paper, stickyLog);
        };
        windows = std::make_shared<WindowManager>(model->store(), *clock, desk, std::move(services));
        // The factory captures parts by value, since that local ends with SetUp, and keeps the
        // window in main, which must be set before the palette takes *main below. Its desk
        // parameter is the window manager and hides the fixture's own desk.
        windows->makeMainWindow([this, parts](WindowManager &desk) {
            main = std::make_shared<AppMainWindow>(*model, parts, desk);
            return main;
        });
        // The manager needs the model's store to exist, so the link back from the model can be set
        // only now.
        model->seams().windows = windows;
        palette = std::make_unique<AppPalette>(*model, *windows, *main, engine);
    }
    void TearDown() override { palette.reset(); }

    // Puts a note into the store as an upsert event, with no service request. By default it is an
    // ordinary note, never viewed and in no folder. Every note gets a colour, boards included,
    // which the catalog test relies on.
    void addNote(const QString &id, qint64 updated, std::optional<qint64> viewed = std::nullopt,
                 NoteKind kind = NoteKind::note, std::optional<QString> folder = std::nullopt)
    {
        Note note;
        note.id = id;
        note.kind = kind;
        note.color = QStringLiteral("green");
        note.preview = QStringLiteral("Nota ") + id;
        note.role = QStringLiteral("owner");
        note.contentUpdatedAt = updated;
        note.viewedAt = viewed;
        note.folderId = std::move(folder);
        model->store().apply(NoteEvent{NoteEvent::Upsert{note}});
    }
};

// Flattens entries to text so order and context compare in one go: a sticky "new" in the project
// Casa becomes "sticky:new @Casa".
QStringList described(const QList<PaletteEntry> &entries)
{
    QStringList out;
    for (const PaletteEntry &entry : entries) {
        out.append(entry.target.item.dragString() + (entry.context ? " @" + *entry.context : QString()));
    }
    return out;
}

// Notes follow the project by falling update time: new (5), b (3), old (1). The two with time 9
// would lead the list, but the folder names them as its mother note and its map, so they are left
// out.
TEST_F(AppPaletteTest, CatalogListsProjectsThenVisibleNotesWithoutTheProjectsOwn)
{
    Folder folder;
    folder.id = "p";
    folder.name = "Casa";
    folder.role = "owner";
    folder.motherNoteId = "own";
    folder.mapNoteId = "map";
    model->store().applyFolder(folder);
    addNote("old", 1);
    addNote("new", 5, std::nullopt, NoteKind::note, QStringLiteral("p"));
    addNote("b", 3, std::nullopt, NoteKind::board);
    addNote("own", 9, std::nullopt, NoteKind::note, QStringLiteral("p"));
    addNote("map", 9, std::nullopt, NoteKind::board, QStringLiteral("p"));
    EXPECT_EQ(described(palette->catalog()),
              (QStringList{"project:p", "sticky:new @Casa", "board:b", "sticky:old"}));
    EXPECT_EQ(palette->catalog()[2].color, std::nullopt) << "a board has no colour";
}

// n0 to n19 are viewed at 100 to 119, so the sixteen newest run from n19 down to n4. The note
// "never" has the latest update of all but no viewing time, which must keep it out.
TEST_F(AppPaletteTest, RecentsAreTheViewedNotesNewestFirstAtMost16)
{
    for (int i = 0; i < 20; ++i) {
        addNote(QString("n%1").arg(i), i, 100 + i);
    }
    addNote("never", 50);
    const QList<TabItem> recents = palette->recents();
    ASSERT_EQ(recents.size(), 16);
    EXPECT_EQ(recents.first(), TabItem::sticky("n19"));
    EXPECT_EQ(recents.last(), TabItem::sticky("n4"));
}

// The project takes the active tab and the loose board replaces it there, so the sticky's new tab
// makes two.
TEST_F(AppPaletteTest, OpeningPerTargetAndHow)
{
    addNote("s", 1);
    addNote("b", 1, std::nullopt, NoteKind::board);
    palette->open(PaletteEntry::Target::of(TabItem::project("p")), CommandPaletteModel::OpenHow::here);
    EXPECT_FALSE(model->store().notes().value("s").note.viewedAt) << "a project never marks anything viewed";
    palette->open(PaletteEntry::Target::of(TabItem::board("b")), CommandPaletteModel::OpenHow::loose);
    EXPECT_TRUE(model->store().notes().value("b").note.viewedAt) << "a board opens in the main window, viewed";
    palette->open(PaletteEntry::Target::of(TabItem::sticky("s")), CommandPaletteModel::OpenHow::newTab);
    EXPECT_TRUE(model->store().notes().value("s").note.viewedAt);
    ASSERT_TRUE(main->controller());
    EXPECT_EQ(main->controller()->model().tabs().tabs.size(), 2) << "new tab for the sticky";
}

TEST_F(AppPaletteTest, PinsAreSavedAtOnce)
{
    addNote("s", 1);
    palette->itemAction(TabItem::sticky("s"), PaletteItemAction::pin);
    ASSERT_TRUE(main->controller());
    // Pins is read afresh from the defaults each time, so this sees what was saved and not what
    // the window holds in memory.
    EXPECT_EQ(Pins(model->defaults()).items, QList<TabItem>{TabItem::sticky("s")});
    palette->itemAction(TabItem::sticky("s"), PaletteItemAction::unpin);
    EXPECT_TRUE(Pins(model->defaults()).items.isEmpty());
}

// The cases run in order on one window, each starting from the tabs the last one left. newTabs is
// therefore a difference, and a case outside the main window must leave the active tab's item as
// it was.
TEST_F(AppPaletteTest, EveryItemOpensWhereItsHowSays)
{
    using How = CommandPaletteModel::OpenHow;
    const struct {
        const char *name;
        TabItem item;
        How how;
        int newTabs;
        bool inMain;
        bool viewed;
    } cases[] = {
        {"project here", TabItem::project("p1"), How::here, 0, true, false},
        {"project in a new tab", TabItem::project("p2"), How::newTab, 1, true, false},
        {"project loose is the active tab", TabItem::project("p3"), How::loose, 0, true, false},
        {"sticky here", TabItem::sticky("s1"), How::here, 0, true, true},
        {"sticky in a new tab", TabItem::sticky("s2"), How::newTab, 1, true, true},
        {"sticky loose: its own window", TabItem::sticky("s3"), How::loose, 0, false, true},
        {"board loose is the active tab", TabItem::board("b1"), How::loose, 0, true, true},
        {"board in a new tab", TabItem::board("b2"), How::newTab, 1, true, true},
    };
    for (const auto &c : cases) {
        // Projects are not put into the store; their tabs open by id alone, and the viewed column
        // is not read for them.
        if (c.item.kind != TabItem::Kind::project) {
            addNote(c.item.id, 1, std::nullopt, c.item.kind == TabItem::Kind::board ? NoteKind::board : NoteKind::note);
        }
    }
    // Shown without an item so that the controller exists before its model is referenced and the
    // first count is taken.
    windows->showMain(std::nullopt);
    ASSERT_TRUE(main->controller());
    const MainWindowModel &tabs = main->controller()->model();
    for (const auto &c : cases) {
        const qsizetype before = tabs.tabs().tabs.size();
        const std::optional<TabItem> shown = tabs.tabs().active().current();
        palette->open(PaletteEntry::Target::of(c.item), c.how);
        EXPECT_EQ(tabs.tabs().tabs.size() - before, c.newTabs) << c.name;
        EXPECT_EQ(tabs.tabs().active().current(), c.inMain ? std::optional<TabItem>(c.item) : shown) << c.name;
        if (c.item.kind != TabItem::Kind::project) {
            const Note note = model->store().notes().value(c.item.id).note;
            EXPECT_EQ(note.viewedAt.has_value(), c.viewed) << c.name;
            // A note is open on the desktop exactly when it did not go to the main window; a
            // missing layout counts as not open.
            EXPECT_EQ(note.layout && note.layout->open, !c.inMain) << c.name << ": open on the desktop";
        }
    }
    for (const QString &id : {QStringLiteral("s1"), QStringLiteral("b1")}) {
        EXPECT_EQ(model->store().notes().value(id).note.viewedAt, clock->wallMillis())
            << "viewed now, in milliseconds since 1970";
    }
}

// Catches the addresses the palette hands to the desktop's browser.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    // QDesktopServices calls the handler by its method name, so it must be invokable through the
    // meta-object; that is why this file includes its own moc output at the end.
    Q_INVOKABLE void open(const QUrl &url) { urls.append(url); }
};

TEST_F(AppPaletteTest, CapturesOpenTheServicesPageInTheBrowser)
{
    OpenedAddresses opened;
    // The handler is registered for the whole process and points at a local object, so it is unset
    // before that object goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    palette->open(PaletteEntry::Target::of(PaletteAction::captures), CommandPaletteModel::OpenHow::newTab);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://api.vellumix.test/v1/captures/view")});
}

TEST_F(AppPaletteTest, CopyLinkForStickiesAndBoardsOnly)
{
    const struct {
        TabItem item;
        QStringList copied;
    } cases[] = {
        {TabItem::sticky("s9"), {"vellumix://sticky/s9"}},
        {TabItem::board("b9"), {"vellumix://board/b9"}},
        {TabItem::project("p9"), {}},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so the project's empty list proves that nothing was copied. None
        // of the items is in the store: the link needs just the kind and the id.
        copied.clear();
        palette->itemAction(c.item, PaletteItemAction::copyLink);
        EXPECT_EQ(copied, c.copied) << c.item.dragString().toStdString();
    }
    EXPECT_FALSE(main->controller()) << "copying shows no main window";
}

TEST_F(AppPaletteTest, NewProjectOpensInTheActiveTabExpandedAndInRename)
{
    service->answers["projects"] = HttpResponse{
        200, {{"Content-Type", "application/json"}}, R"({"id":"p9","name":"Novo projeto","members":[]})"};
    addNote("s", 1);
    palette->open(PaletteEntry::Target::of(TabItem::sticky("s")), CommandPaletteModel::OpenHow::here);
    palette->open(PaletteEntry::Target::of(PaletteAction::newProject), CommandPaletteModel::OpenHow::here);
    // The create is answered through the event loop, so the tab, the expansion and the rename can
    // be checked only after this.
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->controller());
    const MainWindowModel &window = main->controller()->model();
    EXPECT_EQ(window.tabs().tabs.size(), 1) << "the project takes the active tab";
    EXPECT_EQ(window.tabs().active().current(), TabItem::project("p9"));
    EXPECT_TRUE(window.expanded().contains("p9"));
    // The expansion must also reach the defaults, not just the open window.
    EXPECT_EQ(model->defaults().stringListValue(MainWindowModel::kExpandedKey), QStringList{"p9"});
    EXPECT_EQ(window.renaming(), TabItem::project("p9"));

    service->failing.insert("projects");
    palette->newProject();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.tabs().active().current(), TabItem::project("p9")) << "a failed create opens nothing";
}

} // namespace
} // namespace vx::test

#include "app_palette_test.moc"
