/*
 * Checks the longer motions of a sticky: shrinking into the undo pill and back, flying off to be
 * filed, returning from that flight, and following the pointer. A test starts a motion, steps the
 * clock into the middle of it, then lets it settle and compares frame, scale, opacity and saves.
 * Deleting an expanded sticky first asks the window for a picture, which the test delivers by
 * hand, so an undo can be placed before or after the answer. Places a motion merely passes through
 * must not be stored as if the user had chosen them.
 */
#include "controller_fixture.h"

namespace vx {
namespace {

using namespace StickyGeometry;
using test::ControllerTest;
using test::layoutAt;
using test::noteWith;

// The size is that of a 300 × 400 paper without its 32 pt bar. The picture only has to be
// non-null, because a null image stands for a failed snapshot.
const QImage kPicture = [] {
    QImage image(300, 368, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    return image;
}();

class Motions : public ControllerTest {
protected:
    // A 300 × 400 paper whose centre is at x = 250.
    void openTall(bool collapsed = false)
    {
        open(noteWith(layoutAt({100, 200, 300, 400}, 1, collapsed)), {100, 200, 300, 400});
        // Waiting past the save delay and clearing the list means that later counts contain only
        // what the test itself causes.
        clock.advance(Millis(600));
        saves.clear();
    }
    static bool samePlace(const Layout &a, const Rect &paper)
    {
        // Exact comparison works because the frames compared are set outright or have landed on
        // whole numbers; stamps and flags are left out.
        return a.x == paper.x && a.y == paper.y && a.w == paper.width && a.h == paper.height;
    }
};

// The window's close button closes the sticky; on its pill it closes only
// the pill, which belongs to the desk, and leaves the delete undoable.
TEST_F(Motions, ClosingAPillAsksTheDeskNotTheApplication)
{
    openTall();
    controller->closeRequested();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(pillCloses.isEmpty());

    controller->morphToPill("Sticky apagado");
    // No picture has been delivered, so the morph is still waiting, yet the close request is
    // already treated as one for the pill.
    controller->closeRequested();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(pillCloses, QStringList{controller->noteId()});
    EXPECT_TRUE(undos.isEmpty());
}

TEST_F(Motions, DeletingShrinksIntoThePillOnThePaperBottomAndUndoReturnsExactly)
{
    struct Case {
        const char *name;
        bool collapsed;
        bool reduced;
        Rect pillFrame;
        Size minSize;
    };
    // The pill's paper is (midX − 110, minY, 220, 40): the expanded paper's
    // bottom is y = 200, the collapsed bar's y = 568.
    const Case cases[] = {
        {"expanded", false, false, {124, 176, 252, 74}, {212, 154}},
        {"collapsed", true, false, {124, 544, 252, 74}, {212, 66}},
        {"expanded, reduced motion", false, true, {124, 176, 252, 74}, {212, 154}},
        {"collapsed, reduced motion", true, true, {124, 544, 252, 74}, {212, 66}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openTall(c.collapsed);
        // Motion is reduced only after opening, so the rows differ in the delete and the undo
        // alone.
        reduce = c.reduced;
        window->key = true;
        const Rect before = window->frame();
        auto *state = controller->state();

        controller->morphToPill("Sticky apagado");
        EXPECT_TRUE(controller->isPill());
        EXPECT_EQ(controller->preDeleteFrame(), before);
        // The minimum drops at once to the pill's own size, 220 + 32 by 40 + 34, because the
        // sticky's 154 pt minimum would stop the window from shrinking to 74.
        EXPECT_EQ(window->minSize, (Size{252, 74}));
        EXPECT_EQ(state->pillMessage(), "Sticky apagado");
        EXPECT_EQ(window->focusDrops, 1) << "the editor loses the keyboard";
        // A picture is needed only to shrink the editor's content. A collapsed sticky shows none,
        // and reduced motion doesn't scale it, so both start without asking.
        const bool snapshotAsked = !c.collapsed && !c.reduced;
        EXPECT_EQ(window->snapshotRequests.size(), snapshotAsked ? 1 : 0);
        if (snapshotAsked) {
            clock.advance(Millis(200));
            EXPECT_EQ(window->frame(), before) << "the morph waits for the picture";
            window->deliverSnapshot(kPicture);
            EXPECT_TRUE(state->hasSnapshot());
            // The editor is hidden only once the picture can take its place; hiding it earlier
            // would leave the paper blank while waiting.
            EXPECT_FALSE(state->editorVisible());
        }
        settle();
        // For the expanded paper the centre is x = 250, so the pill's paper is (140, 200, 220,
        // 40), and the window margins of 16 and 24 turn its origin into (124, 176).
        EXPECT_EQ(window->frame(), c.pillFrame);
        EXPECT_TRUE(state->deleted());
        EXPECT_FALSE(state->editorVisible());
        if (snapshotAsked) {
            EXPECT_EQ(state->snapshotBlur(), NoteWindowController::kPillSnapshotBlur);
            EXPECT_EQ(state->snapshotOpacity(), 0);
        }
        // The pill's 40 pt must not replace the remembered height, or undoing would grow the
        // sticky back to the wrong size.
        EXPECT_EQ(state->expandedPaperHeight(), 400) << "the pill is not the paper";
        EXPECT_TRUE(controller->keyPressed(Qt::Key_Z, Qt::ControlModifier)) << "Ctrl+Z in the pill undoes";

        controller->morphBack();
        // The sticky's own minimum may return only when the frame is large enough for it, so right
        // after morphBack() the window must still fit whatever minimum is set.
        EXPECT_LE(window->minSize.height, window->frame().height) << "no minimum the pill's frame breaks";
        EXPECT_LE(window->minSize.width, window->frame().width);
        settle();
        EXPECT_FALSE(controller->isPill());
        EXPECT_EQ(window->frame(), before);
        EXPECT_EQ(window->minSize, c.minSize);
        EXPECT_FALSE(state->deleted());
        EXPECT_EQ(state->editorVisible(), !c.collapsed);
        EXPECT_FALSE(state->hasSnapshot());
        EXPECT_EQ(controller->stage()->shownOpacity(), 1);
        EXPECT_TRUE(window->key);
        // Keyboard focus goes back to the page only if an editor is visible to receive it, so a
        // collapsed sticky becomes key without focusing its page.
        EXPECT_EQ(page->keyboardFocuses > 0, !c.collapsed);
        EXPECT_FALSE(controller->keyPressed(Qt::Key_Z, Qt::ControlModifier)) << "Ctrl+Z is the page's again";
        EXPECT_TRUE(saves.isEmpty()) << "neither the pill nor the return is a move of the user's";
    }
}

// The pill comes up above every sticky, floating or not, for as long as it
// lasts; undoing gives the sticky back its own level.
TEST_F(Motions, ThePillComesUpAboveEveryStickyAndTheUndoneStickyKeepsItsLevel)
{
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating sticky" : "sticky at the normal level");
        Layout layout = layoutAt({100, 200, 300, 400}, 1);
        layout.floating = floating;
        open(noteWith(layout), {100, 200, 300, 400});
        controller->apply(*stored, false);
        ASSERT_EQ(window->floating, floating);
        // Hiding the window and counting its raises beforehand makes both effects of the pill
        // visible, even for a sticky that was already floating.
        window->visible = false;
        const int fronts = window->frontOrders;

        controller->morphToPill("Sticky apagado");
        EXPECT_TRUE(window->floating) << "the pill is above the normal level";
        EXPECT_GT(window->frontOrders, fronts) << "and raised above the stickies of its level";
        EXPECT_TRUE(window->visible);
        EXPECT_FALSE(window->key) << "without taking the keyboard";

        controller->morphBack();
        settle();
        EXPECT_EQ(window->floating, floating);
    }
}

TEST_F(Motions, ALateSnapshotIsIgnoredAfterAnUndoOrForANewerDelete)
{
    openTall();
    const Rect before = window->frame();
    auto *state = controller->state();

    controller->morphToPill("Sticky apagado");
    controller->morphBack();
    // The picture answers a request whose delete has been undone. Using it would hide the live
    // editor or start a morph nobody asked for.
    window->deliverSnapshot(kPicture);
    settle();
    EXPECT_EQ(window->frame(), before);
    EXPECT_FALSE(state->deleted());
    EXPECT_TRUE(state->editorVisible()) << "the live editor stays";
    EXPECT_FALSE(state->hasSnapshot());

    // Deleted again before the first picture came: only the second one counts.
    controller->morphToPill("Sticky apagado");
    controller->morphBack();
    controller->morphToPill("Sticky apagado");
    // Requests are answered oldest first: the next picture belongs to the undone delete, the one
    // after it to the delete still in force.
    ASSERT_EQ(window->snapshotRequests.size(), 2);
    window->deliverSnapshot(kPicture);
    settle();
    EXPECT_EQ(window->frame(), before) << "the earlier delete's picture starts nothing";
    EXPECT_FALSE(state->deleted());
    // A null image answers the current request. The morph then runs without a picture, since
    // waiting for one that never comes would leave the delete stuck.
    window->deliverSnapshot(QImage());
    settle();
    EXPECT_TRUE(state->deleted()) << "a failed picture still morphs";
    EXPECT_FALSE(state->hasSnapshot());
    EXPECT_EQ(window->frame(), (Rect{124, 176, 252, 74}));
}

TEST_F(Motions, TheWrongStateMakesEveryMotionANoOp)
{
    const Rect target{900, 100, 300, 250};
    struct Case {
        const char *name;
        std::function<void(NoteWindowController &, test::FakeStickyWindow &)> enter;
        // What may not run in that state besides the filing preview: deleting
        // and filing, and bringing the window anywhere.
        bool deleteAndFile;
        bool place;
    };
    // The flags leave out motions that are allowed in a state or not exercised here. A filed
    // sticky, for example, may come back, so the calls that bring a window somewhere are not made
    // for it.
    const Case cases[] = {
        {"pill",
         [](NoteWindowController &sticky, test::FakeStickyWindow &window) {
             sticky.morphToPill("Sticky apagado");
             // Without this answer the pill would never finish forming, and the frame recorded
             // below would still be the full sticky's.
             window.deliverSnapshot(kPicture);
         },
         true, false},
        {"filed away", [](NoteWindowController &sticky, test::FakeStickyWindow &window) {
             sticky.fileAway({800, 800}, window.frame());
         }, false, false},
        {"dismissing", [](NoteWindowController &sticky, test::FakeStickyWindow &) { sticky.dismiss(false, {}); }, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openTall();
        c.enter(*controller, *window);
        settle();
        const Rect frame = window->frame();
        const bool visible = window->visible;
        const bool pill = controller->isPill();
        const double scale = controller->stage()->shownScale();
        const double opacity = controller->stage()->shownOpacity();
        const std::optional<Rect> preDelete = controller->preDeleteFrame();
        int filed = 0;

        controller->setFilingPreview(true);
        if (c.deleteAndFile) {
            controller->morphToPill("Você saiu do sticky");
            controller->fileAway({1000, 1000}, frame, [&filed] { ++filed; });
        }
        if (c.place) {
            controller->comeToCursor(target);
            controller->comeBack(target);
            controller->follow(target);
        }
        // Checked before the clock moves, so a refused motion that started and quickly ended would
        // still be noticed.
        EXPECT_FALSE(controller->stage()->isAnimating());
        EXPECT_TRUE(window->snapshotRequests.isEmpty());
        settle();
        EXPECT_EQ(window->frame(), frame);
        EXPECT_EQ(window->visible, visible) << "a window on its way out does not show again";
        EXPECT_EQ(controller->stage()->shownScale(), scale);
        EXPECT_EQ(controller->stage()->shownOpacity(), opacity);
        EXPECT_EQ(controller->isPill(), pill);
        EXPECT_EQ(controller->preDeleteFrame(), preDelete) << "a second delete keeps the first frame";
        if (pill) {
            EXPECT_EQ(controller->state()->pillMessage(), "Sticky apagado");
        }
        EXPECT_EQ(filed, 0) << "a refused filing never reports its end";
    }
}

TEST_F(Motions, FilingStoresTheFrameBeforeTheDragAtOnceAndHidesThereInTheEnd)
{
    struct Case {
        const char *name;
        bool reduced;
    };
    for (const Case c : {Case{"springs", false}, Case{"reduced motion", true}}) {
        SCOPED_TRACE(c.name);
        openTall();
        reduce = c.reduced;
        window->visible = true;
        const Rect origin = window->frame();
        // The drag paused long enough to store where it was, moved on, and
        // that last save is still waiting.
        window->setFrameFollowingUser(origin.moved(380, 90));
        clock.advance(Millis(600));
        ASSERT_EQ(saves.size(), 1);
        // Both moves count from the origin, not from each other. The second leaves a save pending
        // that would store the dropped place if filing didn't cancel it.
        window->setFrameFollowingUser(origin.moved(400, 100));
        const Rect dropped = window->frame();
        int completions = 0;

        controller->fileAway({1000, 700}, origin, [&completions] { ++completions; });
        // The place stored is the one before the drag, because the drag only carried the sticky to
        // where it was filed.
        ASSERT_EQ(saves.size(), 2) << "saved at once, not after the debounce";
        EXPECT_TRUE(samePlace(saves.last(), {100, 200, 300, 400}));
        EXPECT_TRUE(controller->isFiledAway());

        clock.advance(Millis(150));
        EXPECT_EQ(completions, 0);
        if (c.reduced) {
            EXPECT_EQ(window->frame(), dropped) << "a reduced filing only fades";
            EXPECT_EQ(controller->stage()->shownScale(), 1);
        } else {
            // The dropped window is centred at x = 650 and the target lies at 1000, so a frame
            // further right shows that the flight has begun.
            EXPECT_GT(window->frame().x, dropped.x) << "flying to the drop point";
            EXPECT_LT(controller->stage()->shownScale(), 1);
        }
        EXPECT_LT(controller->stage()->shownOpacity(), 1);
        EXPECT_TRUE(window->visible);

        settle();
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(window->visible);
        // Once hidden, the window is put back at its origin with full scale, but it keeps opacity
        // 0 so that nothing flashes.
        EXPECT_EQ(window->frame(), origin);
        EXPECT_EQ(controller->stage()->shownScale(), 1);
        EXPECT_EQ(controller->stage()->shownOpacity(), 0);
        EXPECT_EQ(saves.size(), 2) << "the drag's pending save went with the filing";
    }
}

TEST_F(Motions, ReducedFilingEndsAfterItsFifthOfASecond)
{
    openTall();
    reduce = true;
    int completions = 0;
    controller->fileAway({1000, 700}, window->frame(), [&completions] { ++completions; });
    // The 190 and 220 ms checks bracket the 200 ms fade.
    clock.advance(Millis(190));
    EXPECT_EQ(completions, 0);
    clock.advance(Millis(30));
    EXPECT_EQ(completions, 1);
}

TEST_F(Motions, ComingBackDuringTheFlightWins)
{
    openTall();
    window->visible = true;
    const Rect origin = window->frame();
    const Rect back{500, 100, 332, 434};
    int completions = 0;
    controller->fileAway({1000, 700}, origin, [&completions] { ++completions; });
    clock.advance(Millis(100));

    controller->comeBack(back);
    EXPECT_FALSE(controller->isFiledAway());
    EXPECT_EQ(window->frame(), back);
    EXPECT_TRUE(window->visible);
    // The stored paper is the given frame without its margins: (516, 124, 300, 400). It replaces
    // the origin that filing saved a moment ago.
    EXPECT_TRUE(samePlace(saves.last(), paperOf(back))) << "the place it came back to is stored at once";
    settle();
    // The filing's callback still runs exactly once, so a caller waiting for it isn't left
    // hanging, but hiding and moving to the origin are skipped.
    EXPECT_EQ(completions, 1) << "the flight's end only reports";
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->frame(), back);
    EXPECT_EQ(controller->stage()->shownOpacity(), 1);
    EXPECT_EQ(controller->stage()->shownScale(), 1);
}

TEST_F(Motions, AFilingPreviewShrinksAndDimsThenReturns)
{
    struct Case {
        const char *name;
        bool reduced;
        bool on;
        double scale;
        double opacity;
    };
    const Case cases[] = {
        {"on", false, true, NoteWindowController::kPreviewScale, NoteWindowController::kPreviewOpacity},
        {"off again", false, false, 1, 1},
        {"on, reduced motion", true, true, 1, NoteWindowController::kPreviewOpacity},
        {"off, reduced motion", true, false, 1, 1},
    };
    openTall();
    // The rows share one sticky and depend on their order: each off row starts from the dimmed
    // state left by the row before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reduce = c.reduced;
        controller->setFilingPreview(c.on);
        settle();
        // The scale is driven by a spring that stops close to its target, hence the tolerance;
        // opacity must arrive exactly.
        EXPECT_NEAR(controller->stage()->shownScale(), c.scale, 1e-3);
        EXPECT_DOUBLE_EQ(controller->stage()->shownOpacity(), c.opacity);
    }
}

TEST_F(Motions, ATornOffStickyFliesToThePointerFollowsItAndSavesWhereItLands)
{
    openTall();
    const Rect under{700, 300, 300, 400};
    controller->comeToCursor(under);
    EXPECT_TRUE(window->visible);
    EXPECT_FALSE(window->key) << "it does not take the keyboard";
    clock.advance(Millis(50));
    ASSERT_TRUE(controller->spring().isRunning());

    // The pointer moved on while the sticky was still flying.
    controller->follow({760, 280, 1, 1});
    settle();
    EXPECT_EQ(window->frame(), (Rect{760, 280, 332, 434}));
    ASSERT_EQ(saves.size(), 1);
    // The save holds the paper, so the margins are added to the landing point: 760 + 16 and 280 +
    // 24. The flight leaves one save, at its end.
    EXPECT_TRUE(samePlace(saves.last(), {776, 304, 300, 400}));

    // Once landed it moves with the pointer at once, like a drag.
    controller->follow({800, 250, 1, 1});
    // There is no settle() before this check: after landing, each call sets the frame directly,
    // and the usual delayed save follows.
    EXPECT_EQ(window->frame(), (Rect{800, 250, 332, 434}));
    clock.advance(Millis(600));
    EXPECT_TRUE(samePlace(saves.last(), {816, 274, 300, 400}));

    reduce = true;
    controller->comeToCursor({100, 100, 300, 400});
    EXPECT_EQ(window->frame(), frameOf({100, 100, 300, 400})) << "reduced motion: there at once";
}

} // namespace
} // namespace vx
