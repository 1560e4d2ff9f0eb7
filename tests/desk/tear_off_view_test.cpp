/*
 * Tests the drag logic of TearOffView without a real window: the tests play the pointer, and ports
 * made of lambdas record what the view asks for. press, moveTo and release update the fake
 * platform as well as calling the view, because the view learns of the pointer both from events
 * and from a poll on the manual clock. A drag first hovers over drop places inside the row's
 * window, then turns into a sticky window once it leaves. The log, hovered, dropped and guides
 * hold the results that the tests compare.
 */
#include "desk/tear_off_view.h"
#include "support/fake_desk_platform.h"
#include "support/fake_sticky.h"
#include "notewindow/sticky_geometry.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <map>

namespace vx {
namespace {

using test::FakeSticky;

// The row's window, and a sticky "s" whose window opens 300 × 250 wherever
// it is torn off to; the project "p1" has "s" as its own sticky.
class TearOffTest : public ::testing::Test {
protected:
    TearOffTest()
    {
        Folder project;
        project.id = QStringLiteral("p1");
        project.motherNoteId = QStringLiteral("s");
        folders.insert(project.id, project);

        TearOffPorts ports;
        ports.clock = &clock;
        platform.frames = {Rect{0, 0, 1440, 900}};
        platform.mainFrame = Rect{0, 0, 1440, 900};
        platform.log = log;
        ports.platform = &platform;
        ports.sourceWindow = [] { return std::optional<Rect>(Rect{0, 0, 400, 800}); };
        // Resolves against the folders at the time of the call: "p1" gives its own sticky "s",
        // while a project missing from the map gives nothing to tear off.
        ports.looseNote = [this](const TabItem &item) { return item.looseNote(folders); };
        ports.tearOff = [this](const QString &id, Point at) -> StickyWindow * {
            log->append(QStringLiteral("tear off %1 at %2,%3").arg(id).arg(at.x).arg(at.y));
            // The attempt is logged before the refusal, so a refused tear-off still leaves an
            // entry.
            if (refuse) {
                return nullptr;
            }
            // One window per id, kept for the whole test: a second tear-off of "s" gets the same
            // FakeSticky back, and the raw pointer handed to the view stays valid.
            auto &window = windows[id];
            if (!window) {
                // Made at the origin, so a window found elsewhere was put there by the view.
                window = std::make_unique<FakeSticky>(id, Rect{0, 0, 300, 250}, log);
            }
            return window.get();
        };
        ports.window = [this](const QString &id) -> StickyWindow * {
            const auto found = windows.find(id);
            return found == windows.end() ? nullptr : found->second.get();
        };
        // The one other paper to snap to: its right edge is at x 300 and its bottom edge at y 400.
        ports.paperFrames = [](const QString &) { return QList<Rect>{{0, 400, 300, 250}}; };
        ports.showDragImage = [this](const QImage &, const Rect &frame) {
            log->append(QStringLiteral("image at %1,%2").arg(frame.x).arg(frame.y));
        };
        ports.hideDragImage = [this] { log->append(QStringLiteral("image hidden")); };
        ports.feedback.guides = [this](const QList<Guide> &g) { guides = g; };
        ports.hover = [this](std::optional<Point> at, const QList<std::pair<QString, QByteArray>> &) {
            hovered << (at ? QStringLiteral("%1,%2").arg(at->x).arg(at->y) : QStringLiteral("gone"));
        };
        ports.drop = [this](Point at, const QList<std::pair<QString, QByteArray>> &data) {
            dropped << QStringLiteral("%1,%2").arg(at.x).arg(at.y);
            droppedData = data;
            return true;
        };
        view = std::make_unique<TearOffView>(ports);
        view->onClick = [this](Qt::KeyboardModifiers m) { clicks << m; };
    }

    void press(Point at, Qt::KeyboardModifiers modifiers = {})
    {
        // The platform is set before the view is told, since a poll that finds the button up ends
        // the drag as a release.
        pointer = at;
        buttonDown = true;
        view->pressed(at, modifiers);
    }
    void moveTo(Point at)
    {
        // The event and the poll that follows see the same position. The hover test expects one
        // entry for it, so the poll must not report an unmoved pointer again.
        pointer = at;
        view->moved(at);
        clock.advance(TearOffView::kPollInterval);
    }
    void release()
    {
        buttonDown = false;
        view->released();
    }

    test::ManualClock clock;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    test::FakeDeskPlatform platform;
    Point &pointer = platform.mouse;
    bool &buttonDown = platform.buttonDown;
    bool &ctrl = platform.ctrl;
    QMap<QString, Folder> folders;
    std::map<QString, std::unique_ptr<FakeSticky>> windows;
    // Declared after the clock, the platform and the windows, so it is destroyed before the things
    // its ports point to.
    std::unique_ptr<TearOffView> view;
    QList<Qt::KeyboardModifiers> clicks;
    QList<Guide> guides;
    QStringList hovered;
    QStringList dropped;
    QList<std::pair<QString, QByteArray>> droppedData;
    bool refuse = false;
};

TEST_F(TearOffTest, APressThatMovesLessThanFourPointsIsAClickWithItsModifiers)
{
    view->item = TabItem::sticky("s");
    struct Case {
        const char *what;
        Point to;
        Qt::KeyboardModifiers modifiers;
        bool click;
    };
    // The distance is measured in a straight line and 4 itself already drags: 2.7 by 2.9 is about
    // 3.96 and stays a click, while 0 by 4 does not.
    const Case cases[] = {
        {"no movement", {100, 100}, {}, true},
        {"3 pt", {103, 100}, {}, true},
        {"3.9 pt on the slant", {102.7, 102.9}, Qt::ControlModifier, true},
        {"4 pt", {100, 104}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        press({100, 100}, c.modifiers);
        moveTo(c.to);
        EXPECT_EQ(view->isDragging(), !c.click);
        release();
        EXPECT_EQ(clicks, c.click ? QList<Qt::KeyboardModifiers>{c.modifiers} : QList<Qt::KeyboardModifiers>{});
        EXPECT_FALSE(view->isDragging());
    }
    EXPECT_FALSE(TearOffView::takesPress(Qt::RightButton, {}));
    EXPECT_TRUE(TearOffView::takesPress(Qt::LeftButton, Qt::ControlModifier));
}

TEST_F(TearOffTest, TheDragCarriesTheItemAndTheNoteOnlyForStickiesAndBoards)
{
    using Data = QList<std::pair<QString, QByteArray>>;
    EXPECT_EQ(TearOffView::dragData(TabItem::sticky("s")),
              (Data{{kNoteDragType, "s"}, {kItemDragType, "sticky:s"}}));
    EXPECT_EQ(TearOffView::dragData(TabItem::board("b")), (Data{{kNoteDragType, "b"}, {kItemDragType, "board:b"}}));
    // A project carries no note entry, although "p1" has a sticky of its own: the data comes from
    // the item alone, without the folders.
    EXPECT_EQ(TearOffView::dragData(TabItem::project("p1")), (Data{{kItemDragType, "project:p1"}}));
}

TEST_F(TearOffTest, OnlyStickiesAndKnownProjectsTearOffOutsideTheWindow)
{
    struct Case {
        const char *what;
        TabItem item;
        bool refused;
        bool torn;
    };
    const Case cases[] = {
        {"a sticky", TabItem::sticky("s"), false, true},
        {"a project's own sticky", TabItem::project("p1"), false, true},
        {"an unknown project", TabItem::project("p9"), false, false},
        {"a board", TabItem::board("b"), false, false},
        {"a sticky the window manager refuses", TabItem::sticky("s"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log->clear();
        refuse = c.refused;
        view->item = c.item;
        press({100, 100});
        // The row's window is 400 wide, so x 300 is inside and the 500 below is outside.
        moveTo({300, 100}); // still inside the row's window
        EXPECT_TRUE(view->isDragging());
        EXPECT_EQ(view->payload(), TearOffView::dragData(c.item));
        EXPECT_FALSE(view->isTornOff());
        moveTo({500, 100});
        moveTo({520, 110}); // tried again on every move outside
        EXPECT_EQ(view->isTornOff(), c.torn);
        release();
        EXPECT_FALSE(view->isTornOff());
        EXPECT_TRUE(view->payload().isEmpty());
    }
}

TEST_F(TearOffTest, ADragReleasedInsideTheWindowIsOfferedToItsDropPlacesWithItsData)
{
    view->item = TabItem::sticky("s");
    press({100, 100});
    moveTo({200, 120});
    moveTo({220, 300});
    release();
    // The press adds no hover entry, and "gone" tells the drop places that the pointer has left
    // them.
    EXPECT_EQ(hovered, (QStringList{"200,120", "220,300", "gone"}));
    EXPECT_EQ(dropped, QStringList{"220,300"}) << "where the button went up";
    EXPECT_EQ(droppedData, TearOffView::dragData(TabItem::sticky("s")));

    // Once the sticky is torn off, its window is the drag: no place inside takes it.
    hovered.clear();
    dropped.clear();
    press({100, 100});
    moveTo({200, 100});
    moveTo({500, 100});
    moveTo({300, 100});
    release();
    // "gone" comes at the tear-off, not at the release. Coming back to 300,100 offers nothing
    // again.
    EXPECT_EQ(hovered, (QStringList{"200,100", "gone"}));
    EXPECT_TRUE(dropped.isEmpty());

    // A click is no drop.
    press({100, 100});
    release();
    EXPECT_TRUE(dropped.isEmpty());
}

TEST_F(TearOffTest, TheTornOffStickyFollowsThePointerSnapsAndEndsAsTheKeyWindow)
{
    view->item = TabItem::sticky("s");
    press({100, 100});
    moveTo({200, 100});
    log->clear();
    // Outside the row's window at (500.5, 300.5): the 300 × 250 paper centred
    // on it, its top 16 pt above, halves away from zero.
    moveTo({500.5, 300.5});
    ASSERT_TRUE(view->isTornOff());
    moveTo({510.5, 300.5});
    const Rect paper = StickyGeometry::paperOf(windows["s"]->frame());
    EXPECT_EQ(paper.origin(), (Point{361, 67}));
    EXPECT_TRUE(guides.isEmpty());

    // 7 pt from the 8 pt gap beside the other sticky (right edge 300) and
    // 3 pt below its bottom edge: it snaps to both with guides; with Ctrl
    // held it moves freely.
    moveTo({464.5, 630.5});
    EXPECT_EQ(StickyGeometry::paperOf(windows["s"]->frame()).origin(), (Point{308, 400}));
    EXPECT_EQ(guides, (QList<Guide>{Guide::vertical(308), Guide::horizontal(400)}));
    ctrl = true;
    moveTo({464.5, 631.5});
    // Worked out from the pointer and not from the snapped place: 464.5 - 149.5 is 315 and 631.5 -
    // 233.5 is 398, so a snap leaves no lasting shift.
    EXPECT_EQ(StickyGeometry::paperOf(windows["s"]->frame()).origin(), (Point{315, 398}));
    EXPECT_TRUE(guides.isEmpty());

    log->clear();
    // released() is not called here, as when the button goes up where no event reaches the row.
    buttonDown = false;
    clock.advance(TearOffView::kPollInterval); // the release seen by the poll
    EXPECT_EQ(*log, (QStringList{"activate", "s:key", "s:save"}));
    EXPECT_FALSE(view->isDragging());
    // No poll may stay scheduled once the drag is over.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

} // namespace
} // namespace vx
