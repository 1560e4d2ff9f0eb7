/*
 * Checks the rules for placing and reconciling sticky windows as plain functions from values to
 * values, without a window, a store or a clock. Most tests are tables of inputs and exact results.
 * Rectangles have their origin at the bottom-left with y growing upwards, so the top edge is y +
 * height and a step down lowers y. The same numbers return across the tests: a paper of 260 x 260,
 * centred at 590, 320 on the 1440 x 900 screen.
 */
#include "application/window_rules.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::window_rules;

namespace vx::window_rules {
// GoogleTest finds this by the type's namespace, so it has to stand in vx::window_rules; elsewhere
// a failure would print the raw bytes of the rectangle.
void PrintTo(const ScreenRect &rect, std::ostream *out)
{
    *out << '(' << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ')';
}
} // namespace vx::window_rules

namespace {

const ScreenRect kScreen{0, 0, 1440, 900};

// Only the parts a case is about are given; the others stay absent, which the rules treat
// differently from zero.
Layout layoutAt(std::optional<double> x, std::optional<double> y, std::optional<double> w = std::nullopt,
                std::optional<double> h = std::nullopt, bool collapsed = false)
{
    Layout layout;
    layout.noteId = QStringLiteral("n1");
    layout.x = x;
    layout.y = y;
    layout.w = w;
    layout.h = h;
    layout.collapsed = collapsed;
    return layout;
}

// The step is 24 to the right and down from the centred paper, and the count of open windows wraps
// at the number of whole steps that fit below it. In the 300 x 300 area the start is at 20, less
// than one step, so all windows stay there. Without an area the result is that of the 1440 x 900
// screen.
TEST(WindowRules, CascadeStepsAndWraps)
{
    struct Case {
        std::optional<ScreenRect> area;
        int open;
        ScreenRect expected;
    };
    const Case cases[] = {
        {kScreen, 0, {590, 320, 260, 260}},
        {kScreen, 1, {614, 296, 260, 260}},
        {kScreen, 12, {590 + 24 * 12, 320 - 24 * 12, 260, 260}},
        // 13 steps fit vertically (320 / 24): the fourteenth starts over.
        {kScreen, 13, {590, 320, 260, 260}},
        {kScreen, 14, {614, 296, 260, 260}},
        {std::nullopt, 1, {614, 296, 260, 260}},
        // A second screen to the right, and one too small for a single step.
        {ScreenRect{1440, 100, 1000, 600}, 2, {1440 + 370 + 48, 100 + 170 - 48, 260, 260}},
        {ScreenRect{0, 0, 300, 300}, 5, {20, 20, 260, 260}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cascade(c.area, c.open), c.expected) << c.open;
    }
}

// A stored place counts only with both coordinates and enough of the paper on a screen. At 1400 a
// strip of 40 remains visible and is kept, at 1400.5 only 39.5 remain and the cascade takes over.
// A missing size becomes 260 x 260, and a small one is raised to at least 180 x 120.
TEST(WindowRules, PaperFromTheStoredLayout)
{
    struct Case {
        const char *name;
        std::optional<Layout> layout;
        ScreenRect expected;
    };
    const ScreenRect cascaded{590, 320, 260, 260};
    const Case cases[] = {
        {"position without size", layoutAt(100, 200), {100, 200, 260, 260}},
        {"small size raised", layoutAt(100, 200, 100, 50), {100, 200, 180, 120}},
        {"stored size", layoutAt(100, 200, 300, 400), {100, 200, 300, 400}},
        {"x without y", layoutAt(100, std::nullopt), cascaded},
        {"no layout", std::nullopt, cascaded},
        {"off every screen", layoutAt(5000, 200), cascaded},
        {"barely on screen", layoutAt(1400, 880, 300, 300), {1400, 880, 300, 300}},
        {"not quite on screen", layoutAt(1400.5, 880), cascaded},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(paper(c.layout, {kScreen}, kScreen, 0), c.expected) << c.name;
    }
}

TEST(WindowRules, TearOffOfAnOpenWindowCentresItsPaperUnderThePointer)
{
    // A 260 x 260 paper in its window with the margins around it.
    const ScreenRect frame{0, 0, 292, 294};
    EXPECT_EQ(tearOffPaper(frame, {500, 500}), (ScreenRect{370, 256, 260, 260}));
    // The exact results, -29.5 and -247.5, become whole numbers: -30 and -248.
    EXPECT_EQ(tearOffPaper(frame, {100.5, -3.5}), (ScreenRect{-30, -248, 260, 260}));
}

// The shown paper and the stored layout differ only for a collapsed note. It appears as a strip 32
// high at 516 - 32 = 484, while its layout keeps the full 300 and so y = 516 - 300 = 216. A later
// expansion then finds its top edge where it was.
TEST(WindowRules, TearOffWithoutAWindowStoresTheFullPaper)
{
    struct Case {
        const char *name;
        std::optional<Layout> layout;
        ScreenRect shown;
        double storedY;
        double storedHeight;
    };
    const Case cases[] = {
        {"no layout", std::nullopt, {370, 256, 260, 260}, 256, 260},
        {"collapsed", layoutAt(1, 2, 200, 300, true), {400, 484, 200, 32}, 216, 300},
        {"small", layoutAt(1, 2, 100, 50), {410, 396, 180, 120}, 396, 120},
        {"no height", layoutAt(1, 2, 300, std::nullopt), {350, 256, 300, 260}, 256, 260},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TearOff torn = tearOffNew(QStringLiteral("n1"), c.layout, {500, 500});
        EXPECT_EQ(torn.paper, c.shown);
        EXPECT_EQ(torn.layout.noteId, "n1");
        EXPECT_TRUE(torn.layout.open);
        EXPECT_EQ(torn.layout.x, c.shown.x);
        EXPECT_EQ(torn.layout.y, c.storedY);
        EXPECT_EQ(torn.layout.w, c.shown.width);
        EXPECT_EQ(torn.layout.h, c.storedHeight);
        // The full paper's top edge lies 16 pt above the pointer.
        EXPECT_EQ(*torn.layout.y + *torn.layout.h, 516);
        // With no layout to start from, the result is not collapsed.
        EXPECT_EQ(torn.layout.collapsed, c.layout && c.layout->collapsed);
    }
}

TEST(WindowRules, ClosedPaperKeepsTheTopEdgeWithTheExpandedHeight)
{
    const ScreenRect expanded{10, 200, 200, 300};
    // Without a paper on screen there is nothing to correct, so the expanded one is returned
    // unchanged.
    EXPECT_EQ(closedPaper(expanded, std::nullopt), expanded);
    // A collapsed paper: same top edge (532) and width, expanded height.
    EXPECT_EQ(closedPaper(expanded, ScreenRect{40, 500, 220, 32}), (ScreenRect{40, 232, 220, 300}));
}

// Fields not named in a row keep their defaults, so a row shows only what departs from an ordinary
// note with an open layout. A board is left alone, a pill is kept whatever happens to its note,
// and deletion wins over a closed layout. A hint ends the waiting, but waiting does not revive a
// closed note. The fields must be named in the order of their declaration.
TEST(WindowRules, ReconciliationTable)
{
    using W = NoteOnScreen::Window;
    struct Case {
        NoteOnScreen note;
        Action expected;
    };
    const Case cases[] = {
        {{.board = true, .window = W::none}, Action::none},
        {{.board = true, .window = W::open}, Action::none},
        {{.window = W::open}, Action::apply},
        {{.layoutOpen = false, .window = W::open}, Action::fade},
        {{.deleting = true, .window = W::open}, Action::crumple},
        {{.deleting = true, .layoutOpen = false, .window = W::open}, Action::crumple},
        {{.deleting = true, .window = W::pill}, Action::keep},
        {{.layoutOpen = false, .window = W::pill}, Action::keep},
        {{.window = W::none}, Action::open},
        {{.layoutOpen = false, .window = W::none}, Action::none},
        {{.deleting = true, .window = W::none}, Action::none},
        {{.window = W::none, .waiting = true}, Action::wait},
        {{.window = W::none, .waiting = true, .hinted = true}, Action::open},
        {{.layoutOpen = false, .window = W::none, .waiting = true}, Action::none},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(reconcile(cases[i].note), cases[i].expected) << "case " << i;
    }
}

// changed is the time of the last content change, which the opening order falls back on when the
// note has no viewed time.
Note note(const char *id, std::optional<qint64> viewed, qint64 changed = 0)
{
    Note result;
    result.id = QString::fromLatin1(id);
    result.viewedAt = viewed;
    result.contentUpdatedAt = changed;
    return result;
}

QStringList ids(const QList<Note> &notes)
{
    QStringList result;
    for (const Note &n : notes) {
        result.append(n.id);
    }
    return result;
}

// Notes picked by the predicate come in their own list, however old. The others go by viewed time,
// latest first, with the content change standing in where there is none: x and y rank at 250,
// between b at 300 and c at 200. Their tie is settled by id in descending order, so y comes before
// x.
TEST(WindowRules, OpeningOrderPutsRequestsFirstThenTheMostRecent)
{
    const QList<Note> found{note("a", 100), note("b", 300), note("new", std::nullopt, 1), note("c", 200),
                            note("x", std::nullopt, 250), note("y", std::nullopt, 250)};
    const OpeningOrder order = openingOrder(found, [](const QString &id) { return id == QLatin1String("new"); });
    EXPECT_EQ(ids(order.requested), QStringList{"new"});
    EXPECT_EQ(ids(order.others), (QStringList{"b", "y", "x", "c", "a"}));
}

} // namespace
