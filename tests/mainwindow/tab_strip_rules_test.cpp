/*
 * Checks the arithmetic and choices behind the tab strip, the content card and the item icons
 * through plain function calls, without a window. Most tests walk a table of inputs and expected
 * results. Only TabStrip::Drag keeps state between calls, so its tests feed one object several
 * updates in order.
 */
#include "mainwindow/content_card_rules.h"
#include "mainwindow/item_icon_face.h"
#include "mainwindow/tab_strip_rules.h"
#include "style/palette.h"

#include <gtest/gtest.h>

using namespace vx;

// The width is the area less a reserve of 36, divided by the number of tabs and held between 160
// and 240. With twelve tabs in 1000 the share is about 80, so the tabs stay at 160 and together
// exceed the area. No tabs gives the minimum rather than a division by zero.
TEST(TabStripRules, TabWidthSharesTheAreaWithinItsBounds)
{
    struct Case {
        double area;
        qsizetype count;
        double width;
    } const cases[] = {
        {500, 1, 240},  // 464 held at 240
        {350, 2, 160},  // 157 raised to 160
        {600, 3, 188},  // (600 - 36) / 3
        {1000, 12, 160},
        {250, 1, 214}, // one tab takes the area less the reserve
        {0, 0, 160},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(TabStrip::tabWidth(c.area, c.count), c.width) << c.area << " " << c.count;
    }
}

// Tabs 200 wide stand 202 apart, the gap being 2. Slot 1 begins at 102 and slot 2 at 304, one such
// step later. Slots run from 0 to the count, the last meaning after the final tab, so 10000 gives
// 3 and -50 gives 0. A width of -2 would make the step zero and also gives 0.
TEST(TabStripRules, DropSlotTakesTheNearestGap)
{
    struct Case {
        double x;
        double width;
        qsizetype count;
        qsizetype slot;
    } const cases[] = {
        {0, 200, 3, 0},       {101.9, 200, 3, 0},   {102, 200, 3, 1},  {303.9, 200, 3, 1},
        {304, 200, 3, 2},     {10000, 200, 3, 3},   {-50, 200, 3, 0},  {500, 200, 0, 0},
        {500, -2, 3, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TabStrip::dropSlot(c.x, c.width, c.count), c.slot) << c.x << " " << c.count;
    }
    // The indicator stands in the gap before the slot's tab.
    EXPECT_DOUBLE_EQ(TabStrip::indicatorX(0, 200), -2);
    // A slot's position is slot times 202, less the gap of 2: slot 3 gives 606 - 2 = 604, and slot
    // 0 lies just before the first tab at -2.
    EXPECT_DOUBLE_EQ(TabStrip::indicatorX(1, 200), 200);
    EXPECT_DOUBLE_EQ(TabStrip::indicatorX(3, 200), 604);
}

TEST(TabStripRules, TearOffOnlyBeyondTheMargin)
{
    // Spans 100 to 900 across and 100 to 700 down. The cases probe 5 and 9 outside, so the margin
    // lies between these: a small slip over the edge keeps the tab in its window.
    const QRectF window(100, 100, 800, 600);
    struct Case {
        QPointF pointer;
        bool tears;
    } const cases[] = {
        {{500, 400}, false},         {{500, 100 - 5}, false}, {{500, 100 - 9}, true},
        {{100 + 800 + 5, 300}, false}, {{100 + 800 + 9, 300}, true}, {{100 - 9, 300}, true},
        {{500, 700 + 9}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TabStrip::tearsOff(window, c.pointer), c.tears) << c.pointer.x() << "," << c.pointer.y();
    }
}

// The translation is the whole distance since the drag began, not the change since the last
// update. consumed holds the part already turned into moves, 202 for each place, and offset is the
// remainder drawn under the pointer. At 450 the first update moves 0 to 1 and leaves 248, still
// over half a tab, so a second update with the same 450 moves 1 to 2 and leaves 46.
TEST(TabStripRules, DragStepsMoveOnePlacePastHalfATab)
{
    const QUuid tab = QUuid::createUuid();
    constexpr double w = 200;
    struct Step {
        double translation;
        qsizetype index;
        qsizetype count;
        std::optional<TabStrip::Drag::Move> move;
        double offset;
        double consumed;
    };
    struct Case {
        const char *name;
        QList<Step> steps;
    } const cases[] = {
        {"exactly half a tab does not move", {{100, 0, 3, std::nullopt, 100, 0}}},
        {"a little more moves right and stays under the pointer",
         {{100.5, 0, 3, TabStrip::Drag::Move{0, 1}, 100.5 - 202, 202}}},
        {"a fast drag catches up one place per change",
         {{450, 0, 3, TabStrip::Drag::Move{0, 1}, 248, 202}, {450, 1, 3, TabStrip::Drag::Move{1, 2}, 46, 404}}},
        {"the first tab never moves left", {{-300, 0, 3, std::nullopt, -300, 0}}},
        {"the last tab never moves right", {{300, 2, 3, std::nullopt, 300, 0}}},
        {"left past half a tab", {{-101, 2, 3, TabStrip::Drag::Move{2, 1}, 101, -202}}},
    };
    for (const Case &c : cases) {
        // One drag for the steps of a case, because consumed must carry over from one step to the
        // next.
        TabStrip::Drag drag;
        for (const Step &s : c.steps) {
            // The caller passes the tab's present index, so a returned move has to be applied
            // before the next update.
            const auto move = drag.update(tab, s.translation, w, s.index, s.count);
            EXPECT_EQ(move, s.move) << c.name;
            EXPECT_DOUBLE_EQ(drag.offset, s.offset) << c.name;
            EXPECT_DOUBLE_EQ(drag.consumed, s.consumed) << c.name;
        }
    }
}

TEST(TabStripRules, DragOfAClosedTabOnlyRecordsTheTab)
{
    TabStrip::Drag drag;
    const QUuid tab = QUuid::createUuid();
    bool started = false;
    // No index means the tab is no longer in the strip. The drag still remembers it and reports a
    // start, but the 400 gives neither a move nor an offset.
    EXPECT_EQ(drag.update(tab, 400, 200, std::nullopt, 3, &started), std::nullopt);
    EXPECT_TRUE(started);
    EXPECT_EQ(drag.dragging, tab);
    EXPECT_EQ(drag.offset, 0);
    // The same tab again is a continuation, so started is set back to false rather than left as it
    // was.
    drag.update(tab, 10, 200, 0, 3, &started);
    EXPECT_FALSE(started);
    // Clears the three fields; a consumed value left over would shift the next drag.
    drag.end();
    EXPECT_EQ(drag.dragging, std::nullopt);
    EXPECT_EQ(drag.offset, 0);
    EXPECT_EQ(drag.consumed, 0);
}

TEST(TabStripRules, DoubleClickFollowsTheDesktopSetting)
{
    // Without a setting, a double click acts as for "toggle-maximize".
    EXPECT_EQ(TabStrip::doubleClickAction(std::nullopt), TabStrip::DoubleClick::zoom);
    EXPECT_EQ(TabStrip::doubleClickAction(QStringLiteral("toggle-maximize")), TabStrip::DoubleClick::zoom);
    EXPECT_EQ(TabStrip::doubleClickAction(QStringLiteral("minimize")), TabStrip::DoubleClick::minimize);
    EXPECT_EQ(TabStrip::doubleClickAction(QStringLiteral("none")), TabStrip::DoubleClick::nothing);
}

TEST(ContentCardRules, PaddingFollowsTheColumns)
{
    // Margins are left, top, right, bottom. The first flag narrows the left one from 8 to 2 and
    // the second the right one; top and bottom stay at 0 and 8.
    EXPECT_EQ(ContentCard::padding(false, false), QMarginsF(8, 0, 8, 8));
    EXPECT_EQ(ContentCard::padding(true, false), QMarginsF(2, 0, 8, 8));
    EXPECT_EQ(ContentCard::padding(false, true), QMarginsF(8, 0, 2, 8));
    EXPECT_EQ(ContentCard::padding(true, true), QMarginsF(2, 0, 2, 8));
}

TEST(ContentCardRules, PaperColourAndLook)
{
    EXPECT_EQ(ContentCard::paperColor("#1E1E21"), QColor(0x1E, 0x1E, 0x21));
    // Text that is no colour gives a fixed light yellow, so the card is always painted with a
    // valid colour.
    EXPECT_EQ(ContentCard::paperColor("not a colour"), QColor::fromRgbF(1.0f, 0.9f, 0.5f));
    EXPECT_EQ(ContentCard::paperColor("#1E1E21").alpha(), 255);
    EXPECT_TRUE(ContentCard::darkPaper("#1E1E21"));
    EXPECT_FALSE(ContentCard::darkPaper("#FFE680"));
}

TEST(ContentCardRules, ContentRunsUnderTheRowOnlyForAStickysEditor)
{
    struct Case {
        const char *name;
        std::optional<TabItem> item;
        bool unavailable;
        double inset;
    } const cases[] = {
        {"empty tab", std::nullopt, false, 36},
        {"board", TabItem::board("b"), false, 36},
        {"sticky", TabItem::sticky("s"), false, 0},
        {"project showing its sticky", TabItem::project("p"), false, 0},
        {"unavailable project", TabItem::project("p"), true, 36},
    };
    // A project has no inset while it shows its sticky; once unavailable it gets the same 36 as a
    // board or an empty tab.
    for (const Case &c : cases) {
        EXPECT_EQ(ContentCard::contentInset(c.item, c.unavailable), c.inset) << c.name;
    }
}

TEST(ContentCardRules, HandlesHoldColumnsInTheirRanges)
{
    struct Case {
        double start;
        double translation;
        double minimum;
        double maximum;
        double width;
    } const cases[] = {
        {260, 500, 200, 400, 400}, {260, -500, 200, 400, 200}, {260, 40, 200, 400, 300},
        {300, 200, 260, 420, 420}, {300, -100, 260, 420, 260},
    };
    // The width is start plus translation, held in the range: 260 + 500 = 760 becomes 400, and 260
    // + 40 = 300 passes unchanged.
    for (const Case &c : cases) {
        EXPECT_EQ(ContentCard::dragWidth(c.start, c.translation, c.minimum, c.maximum), c.width);
    }
    // One divided by the argument, but never more than 1: 2 gives 0.5, while 0.5 would give 2 and
    // is held at 1.
    EXPECT_DOUBLE_EQ(ContentCard::edgeWidth(2), 0.5);
    EXPECT_DOUBLE_EQ(ContentCard::edgeWidth(0.5), 1);
}

TEST(ItemIconFace, SymbolsAndPaperDots)
{
    struct Case {
        const char *name;
        std::optional<TabItem> item;
        std::optional<QString> color;
        ItemIconFace face;
    } const cases[] = {
        {"empty", std::nullopt, std::nullopt, {"plus.square.dashed", {}}},
        {"board", TabItem::board("b"), QStringLiteral("#112233"), {"rectangle.3.group", {}}},
        {"project", TabItem::project("p"), std::nullopt, {"folder", {}}},
        {"sticky without colour", TabItem::sticky("s"), std::nullopt,
         {"", ContentCard::paperColor(Palette::hex("yellow"))}},
        {"sticky with hex", TabItem::sticky("s"), QStringLiteral("#112233"), {"", QColor(0x11, 0x22, 0x33)}},
        {"sticky with nonsense", TabItem::sticky("s"), QStringLiteral("plaid"),
         {"", ContentCard::paperColor(Palette::hex("plaid"))}},
    };
    // Only a sticky has a dot, and its symbol is then empty; the others have a symbol and no
    // colour, even when one is passed, as for the board. A sticky's text is used directly if it is
    // a hex colour and otherwise looked up in the palette, with yellow standing in for no colour.
    for (const Case &c : cases) {
        EXPECT_EQ(itemIconFace(c.item, c.color), c.face) << c.name;
    }
    // The dot takes 0.64 of the icon size: 14 × 0.64 = 8.96.
    EXPECT_DOUBLE_EQ(ItemIconFace::dotDiameter(14), 8.96);
    EXPECT_DOUBLE_EQ(ItemIconFace::dotDiameter(16), 10.24);
}
