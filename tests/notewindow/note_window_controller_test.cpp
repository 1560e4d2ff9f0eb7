/*
 * Drives one sticky's controller against a fake window, a fake page and a clock moved by hand,
 * then reads the outcome from the fakes' counters and the calls the fixture records, such as
 * saves, taps and undos. Each test calls open() before it uses the controller, sends it layouts,
 * keys or pointer positions, and advances the clock so that debounced saves, fades and springs can
 * finish. Two kinds of rectangle occur: the paper is the sheet itself and the window frame
 * surrounds it, with paperOf() and frameOf() converting between them. The y axis points up, so a
 * paper's top is y + height.
 */
#include "controller_fixture.h"

namespace vx {
namespace {

using namespace StickyGeometry;
using test::ControllerTest;
using test::layoutAt;
using test::noteWith;
using test::NoteWindowStub;

TEST_F(ControllerTest, ACollapsedNoteOpensAsItsBarUnderThePaperTop)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1, true)));
    // The paper's top is 300 + 250 = 550, and a 32 pt bar hanging from it starts at 518.
    EXPECT_EQ(paperOf(window->frame()), (Rect{200, 518, 300, 32}));
    EXPECT_FALSE(controller->state()->editorVisible());
    // The frame adds 32 to the paper's width and 34 to its height, so 212 × 66 means a paper of at
    // least 180 × 32.
    EXPECT_EQ(window->minSize, (Size{212, 66}));
    EXPECT_EQ(controller->expandedPaperFrame(), (Rect{200, 300, 300, 250}));
    EXPECT_EQ(window->title, "Compras");
    // This is twice the half-second save delay, so a save wrongly scheduled by opening would have
    // shown up.
    clock.advance(Millis(1000));
    EXPECT_TRUE(saves.isEmpty()) << "opening is not a move of the user's";
}

TEST_F(ControllerTest, RemoteLayoutIsTakenOnlyWhenItIsSafe)
{
    const Rect home{200, 300, 300, 250};
    const Rect away{600, 200, 320, 260};
    struct Case {
        const char *name;
        Rect layout;
        bool mouse;
        bool springing;
        bool taken;
    };
    // Each refused row breaks one condition. In the fourth row the four values differ from home by
    // 0.6, 0.4, 0.9 and 0.8, each under one point, so moving the window would only make it jitter.
    const Case cases[] = {
        {"a real change", away, false, false, true},
        {"while the mouse is down", away, true, false, false},
        {"while the spring runs", away, false, true, false},
        {"less than a point off", {200.6, 300.4, 300.9, 249.2}, false, false, false},
        {"off every screen", {1420, 200, 300, 250}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts again at stamp 1, so the layout with stamp 2 counts as newer each time.
        open(noteWith(layoutAt(home, 1)));
        if (c.springing) {
            controller->setCollapsed(true, true);
        }
        mouseDown = c.mouse;
        const Rect before = window->frame();
        controller->apply(noteWith(layoutAt(c.layout, 2)), true);
        EXPECT_EQ(window->frame() == frameOf(c.layout), c.taken);
        if (!c.taken && !c.springing) {
            // The spring row is excluded because its frame belongs to the running collapse, not to
            // the layout under test.
            EXPECT_EQ(window->frame(), before);
        }
        // The stamp is recorded either way: the same layout is not taken later.
        mouseDown = false;
        // The spring has to land first; otherwise the frame could change between the two readings
        // without any layout being applied.
        settle();
        const Rect later = window->frame();
        controller->apply(noteWith(layoutAt(c.layout, 2)), true);
        EXPECT_EQ(window->frame(), later);
    }
}

TEST_F(ControllerTest, CreationNeverMovesTheWindowAndACollapsedLayoutKeepsItsTop)
{
    // The window opens at the second argument even though the note's own layout names another
    // place. That layout's stamp counts as seen, so a newer one is needed to move the window.
    open(noteWith(layoutAt({600, 200, 320, 260}, 1)), {200, 300, 300, 250});
    EXPECT_EQ(paperOf(window->frame()), (Rect{200, 300, 300, 250}));

    controller->apply(noteWith(layoutAt({600, 200, 320, 260}, 2, true)), false);
    // The bar keeps the expanded paper's top: 200 + 260 - 32 = 428.
    EXPECT_EQ(paperOf(window->frame()), (Rect{600, 428, 320, 32}));
    EXPECT_EQ(controller->expandedPaperFrame(), (Rect{600, 200, 320, 260}));
}

TEST_F(ControllerTest, PillFiledOrDismissingWindowsIgnoreRemoteLayoutChanges)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->dismiss(false, {});
    const Rect before = window->frame();
    // The newer layout changes the frame, the collapsed flag and the level together, so each of
    // the three checks below would catch a part that slipped through.
    Layout changed = layoutAt({600, 200, 320, 260}, 2, true);
    changed.floating = true;
    controller->apply(noteWith(changed), true);
    EXPECT_EQ(window->frame(), before);
    EXPECT_FALSE(controller->state()->collapsed());
    EXPECT_FALSE(window->floating);
}

TEST_F(ControllerTest, AppearanceFloatingAndTranslucencyApplyOncePerChange)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    EXPECT_FALSE(window->dark);
    // The count is taken after open(), so level changes made while opening don't affect the
    // comparison.
    const int levels = window->levelChanges;
    Note note = noteWith(layoutAt({200, 300, 300, 250}, 1));
    note.color = "graphite";
    note.translucent = true;
    // The stamp stays at 1: the floating flag is compared with the window's present level and is
    // not held back the way a frame with an old stamp is.
    note.layout->floating = true;
    controller->apply(note, true);
    // Applying the same note twice must leave the counters at one change, since reconciling can
    // deliver an unchanged note again.
    controller->apply(note, true);
    EXPECT_TRUE(window->dark);
    EXPECT_EQ(window->appearanceChanges, 1);
    EXPECT_TRUE(window->floating);
    EXPECT_EQ(window->levelChanges, levels + 1);
    EXPECT_EQ(window->alpha, 0.82);
    EXPECT_EQ(window->alphaSeconds, 0.15);
    EXPECT_TRUE(controller->stage()->isAnimating()) << "a sticky that starts floating hops";
    const int alphas = window->alphaChanges;
    note.translucent = false;
    controller->apply(note, false);
    EXPECT_EQ(window->alpha, 1.0);
    EXPECT_EQ(window->alphaChanges, alphas + 1);
}

TEST_F(ControllerTest, ADragSavesOnceHalfASecondAfterTheLastMove)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    // The ten moves span a full second, twice the save delay, yet nothing is saved because each
    // move restarts the wait. The loop ends 100 ms after the last move, so another 400 ms reach
    // the half second, with x at 200 + 10 × 5 = 250.
    for (int step = 1; step <= 10; ++step) {
        window->setFrame(window->frame().moved(5, 0));
        clock.advance(Millis(100));
    }
    EXPECT_TRUE(saves.isEmpty());
    clock.advance(Millis(400));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().x, 250);
    EXPECT_TRUE(saves.first().open);

    // The same paper again stores nothing.
    window->setFrame(window->frame().moved(1, 0));
    // The paper is back where it was last saved when the delay ends, so the comparison with the
    // stored layout finds nothing to write.
    window->setFrame(window->frame().moved(-1, 0));
    clock.advance(Millis(600));
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(ControllerTest, FramesSetByTheControllerOrItsSpringStoreNothing)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->apply(noteWith(layoutAt({600, 200, 320, 260}, 2)), true);
    // Without animation the collapse sets the frame directly. The window reports that change too,
    // and the controller must not take it for a drag.
    controller->setCollapsed(true, false);
    clock.advance(Millis(1000));
    EXPECT_TRUE(saves.isEmpty());

    // A spring flight saves only once it ends.
    controller->setCollapsed(false, true);
    clock.advance(Millis(400));
    // If this flight had already landed after 400 ms, the empty list of saves would prove nothing.
    EXPECT_TRUE(controller->spring().isRunning());
    EXPECT_TRUE(saves.isEmpty());
    settle();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_FALSE(saves.first().collapsed);
}

TEST_F(ControllerTest, CollapseAndExpandKeepTopLeftAndWidth)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->setCollapsed(true, true);
    EXPECT_TRUE(controller->state()->morphing());
    EXPECT_TRUE(controller->state()->collapsed());
    settle();
    EXPECT_EQ(paperOf(window->frame()), (Rect{200, 518, 300, 32}));
    EXPECT_FALSE(controller->state()->morphing());
    EXPECT_FALSE(controller->state()->editorVisible());
    // The minimum follows the state: the expanded 154 would be taller than the 66 pt window of a
    // collapsed sticky.
    EXPECT_EQ(window->minSize, (Size{212, 66}));
    ASSERT_EQ(saves.size(), 1);
    // Storing the bar's own frame would lose the height needed to expand again, so y and h stay
    // 300 and 250 while only the flag changes.
    EXPECT_EQ(saves.last().y, 300) << "a collapsed sticky stores its expanded paper";
    EXPECT_EQ(saves.last().h, 250);
    EXPECT_TRUE(saves.last().collapsed);

    controller->setCollapsed(false, true);
    settle();
    EXPECT_EQ(paperOf(window->frame()), (Rect{200, 300, 300, 250}));
    EXPECT_TRUE(controller->state()->editorVisible());
    EXPECT_EQ(window->minSize, (Size{212, 154}));
}

TEST_F(ControllerTest, ReducedMotionCrossfadesAndJumps)
{
    reduce = true;
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->setCollapsed(true, true);
    EXPECT_TRUE(controller->isCrossfading());
    // The crossfade lasts 240 ms: it fades out, changes the frame at 120 ms and fades in again. A
    // change to either half moves both checks.
    clock.advance(Millis(120));
    EXPECT_EQ(paperOf(window->frame()), (Rect{200, 518, 300, 32})) << "the jump comes halfway";
    EXPECT_TRUE(controller->isCrossfading());
    clock.advance(Millis(120));
    EXPECT_FALSE(controller->isCrossfading());
    EXPECT_EQ(controller->stage()->shownOpacity(), 1);
    EXPECT_FALSE(controller->spring().isRunning());
}

TEST_F(ControllerTest, DismissRunsOnceAndTearsDownOnce)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->show(false, true);
    int done = 0;
    controller->dismiss(false, [&] { ++done; });
    // The second call neither restarts the dismissal nor queues its callback, so whoever passes
    // one to a sticky already closing can't rely on it running.
    controller->dismiss(true, [&] { ++done; });
    settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(page->tearDowns, 1);
    EXPECT_EQ(window->orderOuts, 1);
    EXPECT_FALSE(window->visible);
}

TEST_F(ControllerTest, ShowingANewStickyStoresItsFrame)
{
    open(noteWith(std::nullopt));
    controller->show(true, true);
    EXPECT_FALSE(controller->state()->spawned());
    EXPECT_TRUE(window->key);
    EXPECT_EQ(page->focuses, 1);
    // The spawned flag flips in work queued by show(), not inside the call, so it is still false
    // right after show() returns.
    clock.runDue();
    EXPECT_TRUE(controller->state()->spawned());
    clock.advance(Millis(500));
    // With no layout in the note, this save is what first gives the sticky a stored place,
    // although the user hasn't moved it.
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().w, 300);
}

TEST_F(ControllerTest, HighlightEndsAfterTheNewestOne)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->highlight(true);
    clock.advance(Millis(600));
    controller->highlight(false);
    clock.advance(Millis(600));
    // At 1200 ms the first highlight is long over but the second is only 600 ms old. An end timer
    // left from the first one would have cleared the flag by now.
    EXPECT_TRUE(controller->state()->highlighted());
    clock.advance(Millis(300));
    EXPECT_FALSE(controller->state()->highlighted());
    EXPECT_DOUBLE_EQ(controller->stage()->shownScale(), 1);
}

TEST_F(ControllerTest, ResizeFromTheLeftStopsAtTheMinimumAndSnaps)
{
    open(noteWith(layoutAt({200, 300, 200, 250}, 1)), {200, 300, 200, 250});
    // The pointer grabs 1 pt inside the left edge at 200, and that offset is kept for the whole
    // resize.
    controller->beginResize(WindowSnap::left, {201, 400});
    controller->dragResize({251, 400}, false);
    // Following the pointer would put the edge at 250 and leave a width of 150. The right edge
    // stays at 400 and the paper stops at 180, so the left edge ends at 220.
    EXPECT_EQ(paperOf(window->frame()), (Rect{220, 300, 180, 250}));

    // Toward another sticky: its right edge plus the gap, one tap per new line.
    others = {{0, 300, 185, 250}};
    controller->dragResize({193, 400}, true);
    // The pointer asks for a left edge of 192; the neighbour's right edge at 185 plus the 8 pt gap
    // gives 193, and the fixed right edge makes the width 207.
    EXPECT_EQ(paperOf(window->frame()), (Rect{193, 300, 207, 250}));
    EXPECT_EQ(guides, (QList<Guide>{Guide::vertical(193)}));
    controller->dragResize({194, 400}, true);
    // The edge is still on the line at 193, so staying there doesn't tap again.
    EXPECT_EQ(taps, 1);
    // Passing false drops the guide. The pointer has moved 7 pt left of the grab, so the plain
    // result is again 193 and 207 wide.
    controller->dragResize({194, 400}, false);
    EXPECT_TRUE(guides.isEmpty());
    controller->endResize();
    clock.advance(Millis(500));
    ASSERT_FALSE(saves.isEmpty());
    EXPECT_EQ(saves.last().w, 207);
}

TEST_F(ControllerTest, DraggingTheBarNearAnotherStickySnapsToTheGapAndSavesOnce)
{
    open(noteWith(layoutAt({400, 300, 300, 250}, 1)), {400, 300, 300, 250});
    others = {{50, 320, 300, 250}}; // right edge at 350
    controller->barPressed(1, {500, 540});
    controller->barDragged({480, 540}, false); // paper at 380: not yet within 10 of 358
    EXPECT_TRUE(guides.isEmpty());
    controller->barDragged({463, 541}, false); // paper at 363, 301
    // The paper at 363 is 5 pt from the line at 358, so only x is pulled. Its bottom at 301 is 19
    // pt from the neighbour's 320, too far to snap, and follows the pointer.
    EXPECT_EQ(paperOf(window->frame()).origin(), (Point{358, 301}));
    EXPECT_EQ(guides, (QList<Guide>{Guide::vertical(358)}));
    controller->barDragged({462, 543}, false);
    EXPECT_EQ(taps, 1);
    controller->barReleased({462, 543}, false);
    EXPECT_TRUE(guides.isEmpty());
    clock.advance(Millis(500));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().x, 358);
    // The stored y is the last dragged one, 300 + 3, while x stays on the snap line; the save
    // holds what was on screen at release.
    EXPECT_EQ(saves.first().y, 303);
}

TEST_F(ControllerTest, CollapsedStickiesResizeOnlySideways)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1, true)));
    const Rect before = window->frame();
    controller->beginResize(WindowSnap::bottom, {300, 518});
    controller->dragResize({300, 400}, false);
    // The bar's height is fixed, so pulling the bottom edge down by 118 pt changes nothing.
    EXPECT_EQ(window->frame(), before);
    // Window coordinates of the bar: (16, 24, 300, 32).
    EXPECT_EQ(controller->resizeEdgesAt({12, 40}), WindowSnap::left);
    // This point is 4 pt below the bar, as near as the previous one was to its left side, but a
    // collapsed sticky offers no vertical edge.
    EXPECT_EQ(controller->resizeEdgesAt({100, 20}), std::nullopt);
}

TEST_F(ControllerTest, KeysAndClicksRouteAsTheUserMeansThem)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    struct KeyCase {
        int key;
        Qt::KeyboardModifiers mods;
        bool taken;
        std::optional<FindAction> find;
    };
    // The keypad modifier is ignored when a shortcut is matched, while Alt makes it a different
    // key. A key that isn't taken must be left for the page, so the result matters as much as the
    // find action.
    const KeyCase keys[] = {
        {Qt::Key_F, Qt::ControlModifier, true, FindAction::open},
        {Qt::Key_G, Qt::ControlModifier | Qt::KeypadModifier, true, FindAction::next},
        {Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, true, FindAction::previous},
        {Qt::Key_G, Qt::ControlModifier | Qt::AltModifier, false, std::nullopt},
        {Qt::Key_F, Qt::NoModifier, false, std::nullopt},
        {Qt::Key_Z, Qt::ControlModifier, false, std::nullopt}, // undo belongs to the page unless a pill
        {Qt::Key_Escape, Qt::NoModifier, false, std::nullopt}, // nothing selected: the page gets it
    };
    for (const auto &k : keys) {
        // Clearing first makes an empty list mean that this key sent no find action.
        page->finds.clear();
        EXPECT_EQ(controller->keyPressed(k.key, k.mods), k.taken) << k.key;
        EXPECT_EQ(page->finds.isEmpty() ? std::nullopt : std::optional(page->finds.first()), k.find) << k.key;
    }
    selection = StickySelection{{"other"}};
    EXPECT_TRUE(controller->keyPressed(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(selection.isEmpty());

    // Ctrl-click on the bar (window y from 232 to 264 up) toggles; 5 pt of travel is a drag.
    controller->pointerDown({100, 250}, {300, 500}, true);
    // The pointer travels about 2.8 pt, which still counts as a click and puts n1 into the
    // selection.
    controller->pointerUp({302, 502});
    EXPECT_TRUE(selection.contains("n1"));
    controller->pointerDown({100, 250}, {300, 500}, true);
    controller->pointerUp({305, 500});
    // Had the 5 pt drag counted as a click, this second toggle would have taken n1 out again.
    EXPECT_TRUE(selection.contains("n1"));
    controller->pointerDown({100, 100}, {300, 400}, true);
    controller->pointerUp({300, 400});
    EXPECT_TRUE(selection.contains("n1")) << "a Ctrl-click on the body selects nothing";

    selection = StickySelection{{"other"}};
    controller->pointerDown({100, 100}, {300, 400}, false);
    EXPECT_TRUE(selection.isEmpty()) << "a plain click outside the selection clears it";

    window->key = true;
    controller->windowBecameKey();
    EXPECT_EQ(page->keyboardFocuses, 1) << "an expanded sticky's page takes the keys";
    EXPECT_TRUE(controller->pillEnabled());

    controller->closeRequested();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(window->orderOuts, 0) << "the close command never closes the window by itself";
}

TEST_F(ControllerTest, MenuChoicesReachTheApplication)
{
    Note note = noteWith(layoutAt({200, 300, 300, 250}, 1));
    note.font = "mono";
    open(note);
    QStringList commands;
    // The hooks were built by open(); a menu hook is added to a fresh controller.
    NoteWindowStub menuHooks;
    menuHooks.on.menuCommand = [&](const QString &id, StickyMenuEntry::Command command, const QString &value) {
        commands << QString("%1 %2 %3").arg(id).arg(static_cast<int>(command)).arg(value);
    };
    menuHooks.on.closeNote = [&](const QString &id) { commands << "close " + id; };
    // The second controller takes over the same fake window, so the window must first stop
    // reporting to the fixture's controller.
    window->controller = nullptr;
    NoteWindowController menuController(note, {200, 300, 300, 250}, window, page, menuHooks, menuHooks, clock);

    // The fake menu answers with whatever pick holds, so it is set before openMenu(), and later
    // picks are copied from the menu shown before.
    window->pick = StickyMenuEntry{StickyMenuEntry::Kind::choice, StickyMenuEntry::Command::setSize, "Grande", false,
                                   "L", {}};
    menuController.openMenu(300, 20);
    ASSERT_EQ(window->shownMenu.size(), 18);
    EXPECT_EQ(window->shownMenu[2].children[2].checked, true) << "the note's mono font is ticked";
    window->pick = window->shownMenu[13]; // send to Claude
    menuController.openMenu(300, 20);
    // This entry acts inside the controller by opening its own panel, which is why the commands
    // list has no line for it.
    EXPECT_TRUE(menuController.state()->claudeOpen());
    window->pick = window->shownMenu[16]; // close
    menuController.openMenu(300, 20);
    // An empty pick stands for a menu closed without a choice, and nothing may run.
    window->pick.reset();
    menuController.openMenu(300, 20);
    // Closing goes through closeNote and not menuCommand, so it appears as its own line without a
    // command number.
    EXPECT_EQ(commands, (QStringList{QString("n1 %1 L").arg(static_cast<int>(StickyMenuEntry::Command::setSize)),
                                     "close n1"}));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

TEST_F(ControllerTest, TheMarksSwitchIsWrittenAndEveryStickyReconciledOnce)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    EXPECT_TRUE(controller->view()->marksSelected()) << "unset: marks show";
    controller->toggleMarks();
    // The switch is read as on while unset, so the first toggle has to write an explicit false.
    EXPECT_EQ(defaults.value("showAuthorMarks"), QJsonValue(false));
    EXPECT_EQ(reconciles, 1);
    EXPECT_FALSE(controller->view()->marksSelected());
    controller->toggleMarks();
    EXPECT_EQ(defaults.value("showAuthorMarks"), QJsonValue(true));
    EXPECT_EQ(reconciles, 2);
    EXPECT_TRUE(controller->view()->marksSelected());
}

TEST_F(ControllerTest, PinAsksTheApplicationToFlipFloating)
{
    open(noteWith(std::nullopt));
    controller->togglePin();
    EXPECT_EQ(floatToggles, QStringList{"n1"}) << "no layout yet: the application creates it";
}

TEST_F(ControllerTest, TheUndoButtonAndCtrlZInADeletedStickyBothUndoTheDelete)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    EXPECT_FALSE(controller->keyPressed(Qt::Key_Z, Qt::ControlModifier)) << "not deleted: the page's undo";
    EXPECT_TRUE(undos.isEmpty());
    controller->state()->setDeleted(true);
    controller->undoDelete();
    EXPECT_TRUE(controller->keyPressed(Qt::Key_Z, Qt::ControlModifier));
    // Adding Shift makes it another shortcut, so it is refused even in a deleted sticky. The list
    // holds one entry for the button and one for the plain Ctrl+Z.
    EXPECT_FALSE(controller->keyPressed(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(undos, (QStringList{"n1", "n1"}));
}

TEST_F(ControllerTest, TheUndoMessageSaysWhatDeletingDoesForTheUsersRole)
{
    struct Case {
        QString role;
        QString message;
    };
    // Only the owner's delete removes the sticky for good; the other roles leave it, and an empty
    // role is treated like them.
    const Case cases[] = {
        {"owner", "Sticky apagado"},
        {"editor", "Você saiu do sticky"},
        {"viewer", "Você saiu do sticky"},
        {"", "Você saiu do sticky"},
    };
    for (const auto &c : cases) {
        Note note = noteWith(layoutAt({200, 300, 300, 250}, 1));
        note.role = c.role;
        open(note);
        EXPECT_EQ(controller->view()->undoMessage(), c.message) << c.role.toStdString();
    }
    // A pill on screen keeps its message when the role changes under it.
    controller->state()->setDeleted(true);
    // The loop's last sticky has the empty role, so the pill on screen says the user left. A role
    // arriving later must not rewrite what the user already did.
    Note owned = *stored;
    owned.role = "owner";
    controller->apply(owned, false);
    EXPECT_EQ(controller->view()->undoMessage(), "Você saiu do sticky");
}

TEST_F(ControllerTest, TheCollapseToggleIsIgnoredWhileAReducedMotionCrossfadeRuns)
{
    reduce = true;
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->setCollapsed(true, true);
    ASSERT_TRUE(controller->isCrossfading());
    // A toggle is refused both before the jump at 0 ms and just after it at 120 ms; only the end
    // of the fade at 240 ms lets one through.
    controller->toggleCollapse();
    clock.advance(Millis(120));
    controller->toggleCollapse();
    EXPECT_TRUE(collapseToggles.isEmpty());
    clock.advance(Millis(120));
    ASSERT_FALSE(controller->isCrossfading());
    controller->toggleCollapse();
    // The controller doesn't collapse by itself here: it passes the note's id to the application.
    EXPECT_EQ(collapseToggles, QStringList{"n1"});
}

TEST_F(ControllerTest, AProjectStickyNamesItsProjectAndRefreshesIt)
{
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    controller->refreshProject();
    EXPECT_TRUE(refreshed.isEmpty()) << "not a project sticky";
    EXPECT_FALSE(controller->view()->projectTitle());

    project = StickyProject{"f1", "Tarno", "Lançamento v2"};
    // The project is looked up again on apply(), so the same stored note is enough to show it.
    controller->apply(*stored, false);
    EXPECT_EQ(controller->view()->projectPath(), "Tarno / Lançamento v2");
    EXPECT_TRUE(controller->view()->projectTitle());
    EXPECT_TRUE(controller->view()->projectActions());
    controller->state()->setTitleOffscreen(true);
    EXPECT_EQ(controller->view()->centerTitle(), "") << "a project sticky never shows the centre title";
    controller->refreshProject();
    // The refresh carries the project's id, not the note's.
    EXPECT_EQ(refreshed, QStringList{"f1"});

    controller->state()->setCollapsed(true);
    EXPECT_FALSE(controller->view()->projectTitle()) << "collapsed: its first line instead";
    EXPECT_FALSE(controller->view()->projectActions());
}

} // namespace
} // namespace vx

namespace vx {
namespace {

using test::ControllerTest;
using test::layoutAt;
using test::noteWith;

TEST_F(ControllerTest, CommandsTheApplicationCannotCarryOutAreDisabledAndNeverRun)
{
    using Command = StickyMenuEntry::Command;
    open(noteWith(layoutAt({200, 300, 300, 250}, 1)));
    // The hook is set after open() and must still take effect, so the controller has to read it
    // from the fixture's hooks when the menu is built.
    hooks.on.available = [](Command command) { return command != Command::openInMainWindow; };
    QList<Command> run;
    hooks.on.menuCommand = [&run](const QString &, Command command, const QString &) { run << command; };

    controller->openMenu(300, 20);
    ASSERT_EQ(window->shownMenu.size(), 18);
    const StickyMenuEntry openInMain = window->shownMenu[15];
    EXPECT_EQ(openInMain.command, Command::openInMainWindow);
    EXPECT_FALSE(openInMain.enabled);
    for (const StickyMenuEntry &entry : window->shownMenu) {
        if (entry.command != Command::openInMainWindow) {
            EXPECT_TRUE(entry.enabled) << entry.label.toStdString();
        }
    }
    // A disabled entry is handed over directly, as if the menu had let it through; menuChosen()
    // must refuse it too. The entry after it proves that enabled commands still run.
    controller->menuChosen(openInMain);
    controller->menuChosen(window->shownMenu[5]);
    EXPECT_EQ(run, QList<Command>{Command::toggleTranslucent});
}

} // namespace
} // namespace vx
