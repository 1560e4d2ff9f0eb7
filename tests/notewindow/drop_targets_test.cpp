/*
 * Checks how the point under a dragged sticky becomes a target project, first from a stack of
 * window layers and then, over a board, by asking that board and waiting for its answer. The
 * fixture hands DropTargets a layer list the tests can change, records its questions and moves its
 * time by hand, so hovers, answers and drops come in an exact order. A drop can reuse the answer a
 * hover got, so several tests hover first. The last test builds the layer stack itself.
 */
#include "notewindow/drop_targets.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Kind = DropLayer::Kind;
using OwnWindow = DropTargets::OwnWindow;
using ScreenWindow = DropTargets::ScreenWindow;

const Rect kBoardArea{0, 0, 1000, 800};
const Rect kProjectPaper{100, 100, 300, 250};

struct Question {
    QString boardId;
    QString requestId;
    Point point;
    bool operator==(const Question &) const = default;
};

class DropTargetsTest : public ::testing::Test {
protected:
    // Builds the object on first use. Its callback returns the current layers, so a test may swap
    // them between two hovers.
    DropTargets &targets()
    {
        if (!m_targets) {
            m_targets = std::make_unique<DropTargets>(
                clock, [this] { return layers; },
                [this](const QString &board, const QString &id, Point p) { questions << Question{board, id, p}; });
        }
        return *m_targets;
    }

    // The dragged sticky has the id "dragged" here, so a layer with that id is looked through;
    // current is the project it already belongs to.
    std::optional<DropTarget> hover(Point p, std::optional<QString> current = std::nullopt)
    {
        return targets().target(p, {"dragged"}, current);
    }

    auto drop(Point p, std::optional<QString> current = std::nullopt)
    {
        return test::start(targets().settle(p, {"dragged"}, std::move(current)));
    }

    // A target from a board's answer carries the area of the whole board, not of the project on
    // it.
    static DropTarget onBoard(const QString &projectId, const QString &name)
    {
        return {projectId, name, kBoardArea, DropTarget::Source::board, "board-1"};
    }

    test::ManualClock clock;
    QList<DropLayer> layers{DropLayer::board(kBoardArea, "board-1")};
    QList<Question> questions;
    // Declared last and so destroyed first, while the layers and questions its callbacks use still
    // exist.
    std::unique_ptr<DropTargets> m_targets;
};

// Layers run from front to back, and the first one that contains the point decides, unless it
// belongs to the dragged sticky.
TEST_F(DropTargetsTest, LooksThroughTheDraggedStickyAndStopsAtWhatCoversAProject)
{
    const DropLayer project = DropLayer::projectSticky(kProjectPaper, "mother", "p1", "Obra");
    const DropTarget found{"p1", "Obra", kProjectPaper, DropTarget::Source::projectWindow, "mother"};
    struct Case {
        const char *what;
        QList<DropLayer> layers;
        Point at;
        std::optional<QString> current;
        std::optional<DropTarget> expected;
    };
    // The foreign window covers 140 to 160 on both axes, so it blocks (150, 150) but not (300,
    // 150). The paper starts at x = 100 and is 300 wide, so x = 400 is already outside.
    const Case cases[] = {
        {"the project sticky alone", {project}, {150, 150}, std::nullopt, found},
        {"under the dragged sticky's own paper", {DropLayer::other({0, 0, 500, 500}, "dragged"), project}, {150, 150},
         std::nullopt, found},
        {"under another sticky", {DropLayer::other({0, 0, 500, 500}, "another"), project}, {150, 150}, std::nullopt,
         std::nullopt},
        {"under another program's window", {DropLayer::other({140, 140, 20, 20}), project}, {150, 150}, std::nullopt,
         std::nullopt},
        {"beside that window", {DropLayer::other({140, 140, 20, 20}), project}, {300, 150}, std::nullopt, found},
        {"the project sticky of the dragged sticky itself",
         {DropLayer::projectSticky(kProjectPaper, "dragged", "p9", "Eu"), project}, {150, 150}, std::nullopt, found},
        {"the sticky's own project", {project}, {150, 150}, QString("p1"), std::nullopt},
        {"right on the paper's far edge", {project}, {400, 150}, std::nullopt, std::nullopt},
        {"nothing under the pointer", {project}, {900, 900}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        layers = c.layers;
        EXPECT_EQ(hover(c.at, c.current), c.expected);
        // With no board in the stack there is nothing to wait for, so the drop ends at once with
        // the hover's result.
        auto dropped = drop(c.at, c.current);
        ASSERT_TRUE(dropped->done());
        EXPECT_EQ(dropped->value(), c.expected);
    }
    EXPECT_TRUE(questions.isEmpty());
}

// The first hover asks at 0 ms, those at 79 ms are held back, and the one at 80 ms asks again with
// its own point.
TEST_F(DropTargetsTest, AsksTheBoardAtMostOnceEvery80MsAndIgnoresStaleAnswers)
{
    EXPECT_EQ(hover({10, 10}), std::nullopt);
    clock.advance(Millis(79));
    EXPECT_EQ(hover({20, 20}), std::nullopt);
    ASSERT_EQ(questions, (QList<Question>{{"board-1", "drop-1", {10, 10}}}));

    targets().answer("board-1", "drop-1", QString("p1"), QString("Obra"));
    EXPECT_EQ(hover({20, 20}), onBoard("p1", "Obra"));

    clock.advance(Millis(1));
    EXPECT_EQ(hover({30, 30}), onBoard("p1", "Obra")); // the last answer shows until the next
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions.last(), (Question{"board-1", "drop-2", {30, 30}}));

    // By now drop-2 is the open question, so an answer to drop-1 comes too late, and the right id
    // from another board does not count either.
    targets().answer("board-1", "drop-1", QString("p7"), QString("Velho"));
    targets().answer("board-9", "drop-2", QString("p7"), QString("Outro"));
    EXPECT_EQ(hover({30, 30}), onBoard("p1", "Obra"));

    targets().answer("board-1", "drop-2", std::nullopt, std::nullopt);
    EXPECT_EQ(hover({30, 30}), std::nullopt);
}

TEST_F(DropTargetsTest, LeavingTheBoardForgetsItsQuestionsAndAnswers)
{
    hover({10, 10});
    targets().answer("board-1", "drop-1", QString("p1"), QString("Obra"));
    layers.prepend(DropLayer::other({900, 700, 50, 50}));
    EXPECT_EQ(hover({920, 720}), std::nullopt);
    // Back on the board, p1 is gone and a new question goes out although the clock has not moved:
    // the 80 ms pause is forgotten too.
    EXPECT_EQ(hover({10, 10}), std::nullopt);
    EXPECT_EQ(questions.last().requestId, "drop-2");
}

TEST_F(DropTargetsTest, ADropNearTheAnsweredPointUsesThatAnswerAtOnce)
{
    hover({10, 10});
    targets().answer("board-1", "drop-1", QString("p1"), QString("Obra"));
    auto dropped = drop({14, 14}); // 5.66 pt away
    ASSERT_TRUE(dropped->done());
    EXPECT_EQ(dropped->value(), onBoard("p1", "Obra"));
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(DropTargetsTest, AFartherDropAsksAgainAndWaitsAtMost150Ms)
{
    hover({10, 10});
    targets().answer("board-1", "drop-1", QString("p1"), QString("Obra"));

    // (50, 50) is about 56.6 pt from the answered point, too far to reuse p1. The question goes
    // out with no time passed since drop-1, as a drop does not keep to the hover's 80 ms.
    auto answered = drop({50, 50});
    EXPECT_FALSE(answered->done());
    ASSERT_EQ(questions.last(), (Question{"board-1", "drop-2", {50, 50}}));
    clock.advance(Millis(100));
    targets().answer("board-1", "drop-2", QString("p2"), QString("Casa"));
    ASSERT_TRUE(answered->done());
    EXPECT_EQ(answered->value(), onBoard("p2", "Casa"));

    // This wait starts at 100 ms on the clock and so runs out at 250 ms, without a target.
    auto unanswered = drop({200, 200});
    EXPECT_EQ(questions.last().requestId, "drop-3");
    clock.advance(Millis(149));
    EXPECT_FALSE(unanswered->done());
    clock.advance(Millis(1));
    ASSERT_TRUE(unanswered->done());
    EXPECT_EQ(unanswered->value(), std::nullopt);
    EXPECT_FALSE(targets().isWaiting());
}

TEST_F(DropTargetsTest, ADropOnTheStickysOwnProjectOnABoardFilesNothing)
{
    hover({10, 10});
    targets().answer("board-1", "drop-1", QString("mine"), QString("Meu"));
    EXPECT_EQ(hover({10, 10}, QString("mine")), std::nullopt);

    auto near = drop({12, 12}, QString("mine"));
    ASSERT_TRUE(near->done());
    EXPECT_EQ(near->value(), std::nullopt);
    // The near drop, 2.83 pt away, took the stored answer; that it names the sticky's own project
    // is no reason to ask again.
    EXPECT_EQ(questions.size(), 1);

    auto far = drop({300, 300}, QString("mine"));
    targets().answer("board-1", "drop-2", QString("mine"), QString("Meu"));
    ASSERT_TRUE(far->done());
    EXPECT_EQ(far->value(), std::nullopt);
}

TEST_F(DropTargetsTest, EveryWaitingDropEndsExactlyOnce)
{
    // reset while waiting
    auto first = drop({50, 50});
    targets().reset();
    ASSERT_TRUE(first->done());
    EXPECT_EQ(first->value(), std::nullopt);
    clock.advance(Millis(500));
    // Going past the 150 ms limit must leave no timer behind.
    EXPECT_EQ(clock.pendingCount(), 0u);

    // a second drop while the first still waits: the first ends unanswered
    auto earlier = drop({60, 60});
    auto later = drop({70, 70});
    ASSERT_TRUE(earlier->done());
    EXPECT_EQ(earlier->value(), std::nullopt);
    EXPECT_FALSE(later->done());
    targets().answer("board-1", questions.last().requestId, QString("p3"), QString("Rua"));
    ASSERT_TRUE(later->done());
    EXPECT_EQ(later->value(), onBoard("p3", "Rua"));

    // the drop targets going away end a waiting drop too
    auto orphan = drop({80, 80});
    m_targets.reset();
    ASSERT_TRUE(orphan->done());
    EXPECT_EQ(orphan->value(), std::nullopt);
    // Lets the limit of the orphaned wait pass after its owner is gone; a timer still tied to it
    // would reach a destroyed object.
    clock.advance(Millis(500));
}

TEST(DropTargetsStack, MergesOwnWindowsWithTheDesktopsWindowList)
{
    const DropLayer sticky = DropLayer::other({100, 100, 300, 250}, "s1");
    const DropLayer project = DropLayer::projectSticky({500, 100, 300, 250}, "m1", "p1", "Obra");
    const DropLayer hidden = DropLayer::other({0, 0, 10, 10}, "elsewhere");
    const QList<OwnWindow> own{{7, sticky, true}, {8, project, true}, {9, hidden, false}, {10, sticky, true}};
    const qint64 me = 4242;
    const double primary = 1000;
    // A foreign window at (20, 30) from the top left, 200 × 100: y up it starts at 1000 − 130.
    const ScreenWindow foreign{50, 99, {20, 30, 200, 100}, 0, 1};
    const DropLayer foreignLayer = DropLayer::other({20, 870, 200, 100});

    struct Case {
        const char *what;
        std::optional<QList<ScreenWindow>> list;
        QList<DropLayer> expected;
    };
    // The list gives own windows empty frames, because their layers come from own by window number
    // and the list supplies just the order. A foreign window at level 24 and half opacity still
    // blocks, while level 25 or opacity 0 is passed over. Window 1234 has this process's id but no
    // entry in own, so it is dropped, not treated as foreign.
    const Case cases[] = {
        {"no window list: the own windows on this desktop, in their order", std::nullopt, {sticky, project, sticky}},
        {"the desktop's order, foreign windows block",
         QList<ScreenWindow>{{8, me, {}, 0, 1}, foreign, {7, me, {}, 0, 1}},
         {project, foreignLayer, sticky}},
        {"transparent and overlay windows are passed over",
         QList<ScreenWindow>{{51, 99, {0, 0, 50, 50}, 0, 0}, {52, 99, {0, 0, 50, 50}, 25, 1},
                             {53, 99, {20, 30, 200, 100}, 24, 0.5}, {7, me, {}, 0, 1}},
         {DropLayer::other({20, 870, 200, 100}), sticky}},
        {"own windows missing from the list or on another desktop are left out",
         QList<ScreenWindow>{{9, me, {}, 0, 1}, {7, me, {}, 0, 1}, {1234, me, {}, 0, 1}},
         {sticky}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DropTargets::stack(own, c.list, me, primary), c.expected);
    }

    // A window with several areas (a board in front of the rest of the main
    // window) gives them all, in their order, where the window stands.
    const DropLayer board = DropLayer::board({100, 100, 300, 200}, "b1");
    const DropLayer main = DropLayer::other({50, 50, 500, 400});
    const QList<OwnWindow> areas{{5, board, true}, {5, main, true}, {7, sticky, true}};
    // Window 7 is in front in the list, so its layer precedes both areas of window 5, although own
    // names 5 first.
    EXPECT_EQ(DropTargets::stack(areas, QList<ScreenWindow>{{7, me, {}, 0, 1}, {5, me, {}, 0, 1}}, me, primary),
              (QList<DropLayer>{sticky, board, main}));
}

} // namespace
} // namespace vx
