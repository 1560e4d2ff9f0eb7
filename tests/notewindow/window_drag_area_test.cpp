/*
 * Feeds presses, moves and releases to a WindowDragArea and checks the order in which it calls
 * back. SetUp makes nearly every callback append a word to one events list, so a single comparison
 * covers both what ran and in what sequence. A press that starts a drag asks for snap targets and
 * then for filing, which plugs the test's own drop lookup into the tracker; a release ends the
 * drag and may then file the note. Tests steer the outcome through `under` and `slowDrop`.
 */
#include "controller_fixture.h"
#include "notewindow/sticky_geometry.h"
#include "notewindow/window_drag_area.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeStickyWindow;

// Its rectangle does not contain the pointer positions used below. That is harmless, since the
// stubbed lookups ignore the point and return `under`.
const DropTarget kProject{"p1", "Obra", {0, 0, 100, 100}, DropTarget::Source::projectWindow, "m1"};

class DragAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window->setFrame(StickyGeometry::frameOf({400, 300, 300, 250}));
        area.onDoubleClick = [this] { events << "double"; };
        area.snapTargets = [this] {
            events << "targets";
            return QList<Rect>{};
        };
        area.filing = [this](NoteDragTracker &tracker) {
            events << "filing";
            tracker.dropTarget = [this](Point) { return under; };
            // Read while the press is handled, so a test must set slowDrop before pointerDown.
            if (slowDrop) {
                // The coroutine reaches `this` through the lambda's capture after it resumes, so
                // the stored callable has to outlive the sleep. `under` is read after the wait,
                // not at release.
                tracker.finalTarget = [this](Point) -> QCoro::Task<std::optional<DropTarget>> {
                    co_await clock.sleep(Millis(150));
                    co_return under;
                };
            }
            tracker.onHover = [this](const std::optional<DropTarget> &t) { events << (t ? "hover" : "unhover"); };
        };
        area.onDragEnd = [this] { events << "end"; };
        area.onFile = [this](const DropTarget &target, const Rect &origin) {
            events << "file " + target.projectId;
            filedFrom = origin;
        };
    }

    test::ManualClock clock;
    std::shared_ptr<FakeStickyWindow> window = std::make_shared<FakeStickyWindow>();
    // Built from `window`, so it must be declared after it; members initialise in declaration
    // order.
    WindowDragArea area{window, DragFeedback{[this](const QList<Guide> &g) { guides = g; }, {}}};
    std::optional<DropTarget> under;
    bool slowDrop = false;
    QStringList events;
    QList<Guide> guides;
    std::optional<Rect> filedFrom;
};

TEST_F(DragAreaTest, ADoubleClickCollapsesAndStartsNoDrag)
{
    area.pointerDown(2, {500, 540});
    EXPECT_FALSE(area.isDragging());
    area.pointerUp({500, 540}, false);
    EXPECT_EQ(events, (QStringList{"double", "end"}));

    // Where the second press arrives first as a plain press, the double
    // click still ends its drag before it moves anything.
    events.clear();
    // With a project under the pointer, a plain click would file the note. The missing "file p1"
    // below shows that the double click cancelled the drag, not just its movement.
    under = kProject;
    area.pointerDown(1, {500, 540});
    area.pointerDown(2, {500, 540});
    area.pointerUp({500, 540}, false);
    EXPECT_EQ(events, (QStringList{"targets", "filing", "double", "end"}));
}

TEST_F(DragAreaTest, ATripleClickStartsADrag)
{
    area.pointerDown(3, {500, 540});
    EXPECT_TRUE(area.isDragging());
    EXPECT_EQ(events, (QStringList{"targets", "filing"}));
}

TEST_F(DragAreaTest, AReleaseEndsTheDragBeforeFilingAndFilesOnlyOverAProject)
{
    struct Case {
        const char *what;
        std::optional<DropTarget> under;
        bool ctrl;
        bool moved;
        QStringList expected;
    };
    // A click over a project files without any hover, as hover events come from pointerDragged.
    // Ctrl suppresses both hover and filing. In the plain drag, "unhover" must come before "end",
    // so the highlight is gone before the note is filed.
    const Case cases[] = {
        {"a click over nothing", std::nullopt, false, false, {"targets", "filing", "end"}},
        {"a click over a project", kProject, false, false, {"targets", "filing", "end", "file p1"}},
        {"a drag onto a project", kProject, false, true, {"targets", "filing", "hover", "unhover", "end", "file p1"}},
        {"a drag onto a project with Ctrl held", kProject, true, true, {"targets", "filing", "end"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        filedFrom.reset();
        under = c.under;
        // Taken afresh for each row because an earlier drag may have left the window elsewhere.
        // onFile must report this frame from before the press, not the dragged one.
        const Rect start = window->frame();
        area.pointerDown(1, {500, 540});
        if (c.moved) {
            area.pointerDragged({520, 500}, c.ctrl);
        }
        area.pointerUp({520, 500}, c.ctrl);
        EXPECT_FALSE(area.isDragging());
        EXPECT_EQ(events, c.expected);
        // last() needs a non-empty list, so every row must expect at least one event.
        if (c.expected.last().startsWith("file")) {
            EXPECT_EQ(filedFrom, start);
        }
        EXPECT_TRUE(guides.isEmpty());
    }
}

TEST_F(DragAreaTest, ASlowDropEndsTheDragOnlyOnceTheTargetIsKnown)
{
    slowDrop = true;
    under = kProject;
    area.pointerDown(1, {500, 540});
    area.pointerUp({500, 540}, false);
    EXPECT_EQ(events, (QStringList{"targets", "filing"}));
    // Matches the stub's sleep exactly; until then neither "end" nor "file p1" may appear.
    clock.advance(Millis(150));
    EXPECT_EQ(events, (QStringList{"targets", "filing", "end", "file p1"}));
}

} // namespace
} // namespace vx
