/*
 * Carries out note operations on the application model and checks three places: the note in the
 * store, the requests in trail and the window calls in log. startWith() loads the account's notes,
 * connects a real window manager over recording fakes, launches, then empties both records. Time
 * is a hand-driven clock, so delays such as the 0.4 s colour flush and the 5 s undo window are
 * tested to the millisecond. settle() has to run after an operation before its results are read.
 */
#include "app_fixture.h"
#include "support/fake_sticky.h"

#include "application/app_note_window.h"
#include "desk/window_manager.h"
#include "formatting/color_picker_model.h"

using namespace vx;
using namespace vx::test;

namespace {

// Signed in as Ana with her notes loaded, and a window manager over
// recording windows.
struct AppNotes : AppFixture {
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // Plain pointers into windows that were handed over to the manager. An entry is valid only
    // while its window lives, and a window made again for the same note replaces it.
    std::map<QString, FakeSticky *> made;
    std::shared_ptr<WindowManager> windows;

    // The order matters: the notes are in the account and the window seam is filled before
    // launch(), so that stickies stored as open get their windows during the launch.
    void startWith(QJsonArray notes)
    {
        account("ana").notes = std::move(notes);
        make(QStringLiteral("tok-ana"));
        WindowManager::Services services;
        services.makeWindow = [this](const Note &note, const Rect &paper, NoteWindowDesk &) {
            auto window = std::make_unique<FakeSticky>(note.id, paper, log);
            made[note.id] = window.get();
            return window;
        };
        desk.frames = {Rect{0, 0, 1440, 900}};
        windows = std::make_shared<WindowManager>(model->store(), *clock, desk, std::move(services));
        model->seams().windows = windows;
        model->launch();
        settle();
        clock->advance(1s);
        trail.clear();
        log->clear();
    }

    // Gives the note a stored paper of 300 by 400 at 100,200. The open flag decides whether the
    // sticky has a window after startWith().
    static QJsonObject placed(QJsonObject note, bool open)
    {
        note.insert("layout", QJsonObject{{"noteId", note.value("id")},
                                          {"x", 100},
                                          {"y", 200},
                                          {"w", 300},
                                          {"h", 400},
                                          {"floating", false},
                                          {"collapsed", false},
                                          {"open", open},
                                          {"updatedAt", 1}});
        return note;
    }

    // Counts changes sent for notes: "POST notes/a/file" counts, "GET notes" does not, and neither
    // does a write whose line lacks "notes".
    std::size_t writes() const
    {
        return static_cast<std::size_t>(std::count_if(trail.begin(), trail.end(), [](const QString &line) {
            return (line.startsWith(QLatin1String("PATCH ")) || line.startsWith(QLatin1String("PUT ")) ||
                    line.startsWith(QLatin1String("POST "))) &&
                   line.contains(QLatin1String("notes"));
        }));
    }
};

TEST_F(AppNotes, APickerDragRecoloursAtEveryMoveAndIsSentOnceItStops)
{
    startWith({placed(noteJson("a"), true)});
    ColorPickerModel picker(QStringLiteral("#FFE680"));
    QStringList shown;
    picker.onChange = [&](const QString &hex) {
        model->setColor("a", hex, true);
        settle();
        shown << model->store().note("a")->color;
    };
    QStringList dragged;
    // Eleven moves 50 ms apart last 550 ms, longer than the 0.4 s delay. Zero writes afterwards
    // therefore means that each move restarted the delay.
    for (int x = 0; x <= 200; x += 20) {
        picker.dragArea(x, 40, 216, 148);
        dragged << picker.hex();
        clock->advance(50ms);
    }
    picker.settle();
    EXPECT_EQ(shown, dragged) << "the sticky follows every movement";
    EXPECT_EQ(writes(), 0u);
    // The clock already went 50 ms past the last move, so this makes 399 ms; the next millisecond
    // completes the 400.
    clock->advance(349ms);
    settle();
    EXPECT_EQ(writes(), 0u) << "sent before 0.4 s after the last change";
    clock->advance(1ms);
    settle();
    EXPECT_EQ(writes(), 1u);
    // More waiting shows that the flush does not repeat.
    clock->advance(2s);
    settle();
    EXPECT_EQ(writes(), 1u);
}

TEST_F(AppNotes, ABurstOfLiveColoursReachesTheServiceOnceAfterTheLast)
{
    startWith({placed(noteJson("a"), true)});
    // The colours alternate, so each step is a real change. The last one falls at 900 ms and the
    // loop ends at 1000 ms, which leaves 300 ms until the flush.
    for (int i = 0; i < 10; ++i) {
        model->setColor("a", i % 2 ? "blue" : "green", true);
        settle();
        EXPECT_EQ(model->store().note("a")->color, i % 2 ? "blue" : "green");
        clock->advance(100ms);
    }
    EXPECT_EQ(writes(), 0u) << "flushed during the burst";
    clock->advance(299ms);
    EXPECT_EQ(writes(), 0u);
    clock->advance(1ms);
    settle();
    EXPECT_EQ(writes(), 1u);

    // A final change goes at once, and leaves a pending live flush running.
    trail.clear();
    model->setColor("a", "pink", true);
    settle();
    model->setColor("a", "red", false);
    settle();
    EXPECT_EQ(writes(), 1u);
    clock->advance(400ms);
    settle();
    // The flush left over from pink may or may not add a write, so only a lower bound is checked.
    // What matters is that the store keeps red and does not fall back to pink.
    EXPECT_GE(writes(), 1u);
    EXPECT_EQ(model->store().note("a")->color, "red");
}

TEST_F(AppNotes, DeleteShowsThePillAndUndoInsideTheWindowBringsTheStickyBack)
{
    startWith({placed(noteJson("a"), true), placed(noteJson("s", "note", "editor"), true)});
    ASSERT_TRUE(windows->hasStickyWindow("a"));
    model->deleteNote("a");
    settle();
    EXPECT_TRUE(log->contains("a:pill Sticky apagado"));
    EXPECT_EQ(model->undoableDelete(), "a");
    // A pill is left alone while the delete waits.
    EXPECT_TRUE(windows->hasStickyWindow("a"));
    // Deleting again inside the undo window does nothing.
    log->clear();
    model->deleteNote("a");
    EXPECT_TRUE(log->isEmpty());

    // Still 100 ms inside the 5 s undo window.
    clock->advance(4900ms);
    model->undoDelete();
    settle();
    EXPECT_TRUE(log->contains("a:back"));
    EXPECT_EQ(model->undoableDelete(), std::nullopt);
    EXPECT_FALSE(model->store().notes().value("a").isDeleting);
    // Goes past the moment when the delete would have become final, to show that the undo really
    // cancelled it.
    clock->advance(1s);
    EXPECT_TRUE(model->store().note("a").has_value());

    // Someone else's sticky is left, not deleted.
    model->deleteNote("s");
    settle();
    EXPECT_TRUE(log->contains("s:pill Você saiu do sticky"));
}

TEST_F(AppNotes, TheEndOfTheUndoWindowClosesThePillAndUndoComesTooLate)
{
    startWith({placed(noteJson("a"), false)});
    ASSERT_FALSE(windows->hasStickyWindow("a"));
    // A sticky without a window still shows the pill.
    model->deleteNote("a");
    settle();
    EXPECT_TRUE(log->contains("a:pill Sticky apagado"));
    clock->advance(5s);
    settle();
    EXPECT_TRUE(log->contains("a:vanish"));
    EXPECT_EQ(model->undoableDelete(), std::nullopt);
    log->clear();
    // The id is named because no delete is waiting any more. The call must neither touch a window
    // nor bring the note back.
    model->undoDelete(QStringLiteral("a"));
    settle();
    EXPECT_TRUE(log->isEmpty());
    EXPECT_FALSE(model->store().note("a").has_value());
}

TEST_F(AppNotes, UndoOfAClosedStickyWithoutWindowReopensItFocused)
{
    startWith({placed(noteJson("a"), false)});
    model->deleteNote("a");
    settle();
    // The person closed the pill; the delete still waits.
    windows->closePill("a");
    // Without an id, undo takes the delete that is still waiting. There is no pill left to turn
    // back into a sticky, so a new window has to be made.
    model->undoDelete();
    settle();
    // Work due at the current time runs before the new window is checked.
    clock->runDue();
    EXPECT_TRUE(model->store().note("a")->layout->open);
    ASSERT_TRUE(windows->hasStickyWindow("a"));
    EXPECT_TRUE(log->contains("a:show+spawn+focus"));
}

TEST_F(AppNotes, ClosingStoresWhereTheStickyWas)
{
    startWith({placed(noteJson("a"), true), placed(noteJson("b"), true)});
    // The expanded paper differs from the stored layout and from the paper passed to closeNote(),
    // so each checked number shows its source.
    made.at("a")->paper = Rect{50, 60, 320, 440};
    made.at("a")->isCollapsed = true;
    // Closed from its collapsed paper: top edge and width of that paper,
    // expanded height.
    model->closeNote("a", Rect{70, 468, 330, 32});
    settle();
    // The left edge 70 and width 330 come from the collapsed paper, and the height 440 from the
    // window. The y axis points up: the collapsed paper's top edge is 468 + 32 = 500, so the
    // expanded paper starts at 500 - 440 = 60.
    const Layout layout = *model->store().note("a")->layout;
    EXPECT_EQ(layout.x, 70);
    EXPECT_EQ(layout.y, 60);
    EXPECT_EQ(layout.w, 330);
    EXPECT_EQ(layout.h, 440);
    EXPECT_TRUE(layout.collapsed);
    EXPECT_FALSE(layout.open);
    EXPECT_TRUE(log->contains("a:fade"));

    // A deleted sticky is not closed: its pill is the desk's to close.
    model->deleteNote("b");
    settle();
    log->clear();
    model->closeNote("b");
    settle();
    EXPECT_TRUE(log->isEmpty()) << log->join(' ').toStdString();
    EXPECT_TRUE(model->store().notes().value("b").isDeleting);
}

TEST_F(AppNotes, ToggleAndPageOperationsOnAnOpenSticky)
{
    startWith({placed(noteJson("a"), true)});
    FakeSticky &window = *made.at("a");
    // Moved away from the stored 100,200, so the x of 10 below shows that toggling also stores
    // where the window really is.
    window.paper = Rect{10, 20, 300, 400};
    model->toggleFloating("a");
    settle();
    const Layout layout = *model->store().note("a")->layout;
    EXPECT_TRUE(layout.floating);
    EXPECT_EQ(layout.x, 10);

    model->toggleSide("a", StickyChrome::Corner::sections);
    model->toggleSections("a");
    model->toggleSide("a", StickyChrome::Corner::right);
    ASSERT_EQ(window.posts.size(), 3);
    // toggleSections() sends the page the same message as toggling the sections corner, while the
    // right corner sends another.
    EXPECT_EQ(window.posts[0], window.posts[1]);
    EXPECT_NE(window.posts[0], window.posts[2]);

    model->toggleCollapse("a");
    settle();
    ASSERT_TRUE(model->store().note("a")->layout->collapsed);
    // The fake's own flag is set by hand to match the store. While it is collapsed the palette
    // stays shut, but sharing expands the sticky and opens.
    window.isCollapsed = true;
    model->openPalette("a");
    EXPECT_FALSE(window.paletteOpen);
    model->share("a");
    settle();
    EXPECT_TRUE(window.shareOpen);
    EXPECT_FALSE(model->store().note("a")->layout->collapsed) << "share expands a collapsed sticky";
}

} // namespace

TEST_F(AppNotes, TheStickysOwnMenuCommandsReachTheNote)
{
    using Command = StickyMenuEntry::Command;
    startWith({placed(noteJson("a"), true)});
    struct Case {
        Command command;
        QString value;
        std::function<bool(const Note &)> holds;
    };
    // The rows run in order on one note and build on each other: the unknown font must leave the
    // "serif" of the first row in place. Closing comes last, because it takes the sticky's window
    // away.
    const QList<Case> cases{
        {Command::setFont, "serif", [](const Note &n) { return n.font == "serif"; }},
        {Command::setSize, "L", [](const Note &n) { return n.fontSize == pointSize(TextSize::L); }},
        {Command::setFont, "no such font", [](const Note &n) { return n.font == "serif"; }},
        {Command::toggleTranslucent, {}, [](const Note &n) { return n.translucent; }},
        {Command::toggleTemporary, {}, [](const Note &n) { return n.temporary; }},
        {Command::toggleCompactTags, {}, [](const Note &n) { return n.compactTags; }},
        {Command::toggleHideDone, {}, [](const Note &n) { return n.hideDone; }},
        {Command::toggleFloating, {}, [](const Note &n) { return n.layout && n.layout->floating; }},
        {Command::close, {}, [](const Note &n) { return n.layout && !n.layout->open; }},
    };
    for (const Case &c : cases) {
        // Goes through the menu's entry point instead of calling the model, so the mapping from
        // command to operation is tested too.
        runStickyMenuCommand(*model, "a", c.command, c.value);
        settle();
        const std::optional<Note> note = model->store().note("a");
        ASSERT_TRUE(note.has_value());
        EXPECT_TRUE(c.holds(*note)) << static_cast<int>(c.command) << " " << c.value.toStdString();
    }

    runStickyMenuCommand(*model, "a", Command::deleteOrLeave, {});
    settle();
    EXPECT_EQ(model->undoableDelete(), "a");
}

namespace {

struct FilingCase {
    const char *name;
    // The project that holds the sticky before the drop, or nullopt for none.
    std::optional<QString> folder;
    // The service's reply to the filing request; with nullopt no reply is prepared.
    std::optional<HttpResponse> answer;
    bool sent;
    // The flight, return and fade entries expected in the window log, in order.
    QStringList window;
    bool open;
};

// Reuses the AppNotes setup and adds the row as a parameter.
struct AppFiling : AppNotes, testing::WithParamInterface<FilingCase> {};

HttpResponse jsonAnswer(const char *body)
{
    return HttpResponse{200, {{"Content-Type", "application/json"}}, QByteArray(body)};
}

TEST_P(AppFiling, TheStickyFliesIntoTheProjectAndItsWindowFollowsTheAnswer)
{
    const FilingCase &c = GetParam();
    // The flight ends at the centre of this rectangle: 1000 + 150 = 1150 and 500 + 100 = 600, the
    // "1150,600" in the expected log.
    const DropTarget casa{"p1", "Casa", Rect{1000, 500, 300, 200}, DropTarget::Source::projectWindow, "pc"};
    // The window's frame when the drag began; the window stands elsewhere now.
    const Rect origin{500, 300, 332, 434};
    startWith({placed(noteJson("a", "note", "owner", 1, c.folder), true)});
    if (c.answer) {
        service->answers[QStringLiteral("notes/a/file")] = *c.answer;
    }
    model->fileNote("a", casa, origin);
    settle();
    clock->advance(1s);

    EXPECT_EQ(std::find(trail.begin(), trail.end(), "POST notes/a/file") != trail.end(), c.sent);
    // Only flight, return and fade entries are compared, so other calls to the window do not
    // disturb the result.
    EXPECT_EQ(log->filter(QRegularExpression("^a:(file|back|fade)")), c.window);
    EXPECT_EQ(model->store().note("a")->layout->open, c.open);
    if (!c.open) {
        // Stored closed where its paper was when the drag began.
        EXPECT_EQ(model->store().note("a")->layout->x, 516);
        // The frame is wider than the paper by 16 on the left and 24 at the bottom: a drag from
        // 500,300 stores the paper at 516,324, not at the 100,200 it had before.
        EXPECT_EQ(model->store().note("a")->layout->y, 324);
    }
}

// A sticky filed without a window of its own (dropped from a list) has
// nowhere to come back to when it stays where it was: nothing reopens it.
TEST_F(AppNotes, AStickyWithoutAWindowThatStaysIsLeftAsItWas)
{
    const DropTarget casa{"p1", "Casa", Rect{1000, 500, 300, 200}, DropTarget::Source::projectWindow, "pc"};
    startWith({placed(noteJson("a", "note", "owner", 1, QStringLiteral("p2")), false)});
    // The reply names the project the sticky is already in, so it stays there.
    service->answers[QStringLiteral("notes/a/file")] = jsonAnswer(R"({"sharedWith":[],"projectId":"p2"})");
    model->fileNote("a", casa, Rect{500, 300, 332, 434});
    settle();
    clock->advance(1s);
    EXPECT_TRUE(contains(trail, "POST notes/a/file"));
    EXPECT_TRUE(made.empty()) << "no window was made for it";
    // The request went out, yet the stored state remains closed, as it was before the drop.
    EXPECT_FALSE(model->store().note("a")->layout->open);
}

// The two returns end in different places. A refusal goes back to the start of the drag, 500,300.
// A sticky that stayed goes back to its own window: paper 100,200 less the margins 16 and 24 gives
// 84,176. Both 200 replies name p1, but only the one with a runId closes the sticky.
INSTANTIATE_TEST_SUITE_P(
    FileNote, AppFiling,
    testing::Values(
        FilingCase{"AlreadyInThatProjectFilesNothing", QStringLiteral("p1"), std::nullopt, false, {}, true},
        FilingCase{"RefusedComesBackToWhereTheDragBegan", std::nullopt,
                   HttpResponse{429, {}, R"({"error":"limit","code":"limit"})"}, true,
                   {"a:file 1150,600 from 500,300", "a:back to 500,300"}, true},
        FilingCase{"StayedComesBackWhereItsWindowWas", QStringLiteral("p2"),
                   jsonAnswer(R"({"sharedWith":[],"projectId":"p1"})"), true,
                   {"a:file 1150,600 from 500,300", "a:back to 84,176"}, true},
        FilingCase{"MovedClosesTheSticky", std::nullopt,
                   jsonAnswer(R"({"runId":"r1","sharedWith":["u2"],"projectId":"p1"})"), true,
                   {"a:file 1150,600 from 500,300", "a:fade"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
