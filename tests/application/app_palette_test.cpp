#include "application/app_main_window.h"
#include "application/app_palette.h"
#include "application/window_manager.h"
#include "library/pins.h"

#include "../mainwindow/main_window_fakes.h"
#include "app_fixture.h"
#include "fake_sticky.h"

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
    std::unique_ptr<AppPalette> palette;

    void SetUp() override
    {
        make(QStringLiteral("tok-ana"));
        MainWindowParts parts;
        parts.makeWindow = [this](MainWindowController &) { return std::make_unique<FakeWindow>(record); };
        parts.hosts = hosts;
        main = std::make_shared<AppMainWindow>(*model, std::move(parts));
        WindowManager::Services services;
        services.makeWindow = [this](const Note &note, const Rect &paper) {
            return std::make_unique<FakeSticky>(note.id, paper, stickyLog);
        };
        services.mainWindow = main;
        windows = std::make_shared<WindowManager>(model->store(), *clock, std::move(services));
        main->setManager(windows.get());
        model->seams().windows = windows;
        palette = std::make_unique<AppPalette>(*model, *windows, *main, engine);
    }
    void TearDown() override { palette.reset(); }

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

QStringList described(const QList<PaletteEntry> &entries)
{
    QStringList out;
    for (const PaletteEntry &entry : entries) {
        out.append(entry.target.item.dragString() + (entry.context ? " @" + *entry.context : QString()));
    }
    return out;
}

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
    EXPECT_EQ(Pins(model->defaults()).items, QList<TabItem>{TabItem::sticky("s")});
    palette->itemAction(TabItem::sticky("s"), PaletteItemAction::unpin);
    EXPECT_TRUE(Pins(model->defaults()).items.isEmpty());
}

} // namespace
} // namespace vx::test
