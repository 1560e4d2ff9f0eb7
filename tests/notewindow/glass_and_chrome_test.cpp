/*
 * Checks the values behind a sticky's look and its pointer handling: glass opacity and tint from
 * the paper colour, fade stops, corner buttons, selection by click and the dragging of a selected
 * group. These are plain calculations without a window, so most tests are tables of inputs and
 * expected results.
 */
#include "notewindow/glass_tint.h"
#include "notewindow/sticky_chrome.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using GlassTint::Backdrop;
using StickyChrome::Stop;

TEST(GlassTint, AlphaIsTheFirstStepThatKeepsTheInkReadable)
{
    struct Case {
        const char *paper;
        Backdrop backdrop;
        double alpha;
    };
    // The search starts at 0.62 and goes up until the ink is readable over the given backdrop. It
    // ends at 1.0, fully opaque, when no step is enough or the colour cannot be read, an empty one
    // included.
    const Case cases[] = {
        {"#FFFFFF", Backdrop::dark, 0.62},  // ink #1D1D1F
        {"#000000", Backdrop::light, 0.62}, // ink #FFFFFF
        {"#808080", Backdrop::dark, 0.92},  // grey 128, black ink
        {"#767676", Backdrop::dark, 1.0},   // grey 118 never gets there
        {"not a colour", Backdrop::dark, 1.0},
        {"", Backdrop::light, 1.0},
    };
    for (const auto &c : cases) {
        // The accumulated steps, not 0.62 + i/100: compare within rounding only.
        EXPECT_NEAR(GlassTint::alpha(c.paper, c.backdrop), c.alpha, 1e-9) << c.paper;
    }
}

TEST(GlassTint, TintOfAnInvalidColourIsTheYellowPaper)
{
    const auto tint = GlassTint::tint("nope", Backdrop::dark);
    EXPECT_EQ(tint.color.hex(), "#FFE680");
    // The opacity is worked out for the replacement colour, not taken as the 1.0 that alpha()
    // gives for the invalid text itself.
    EXPECT_EQ(tint.alpha, GlassTint::alpha("#FFE680", Backdrop::dark));
    EXPECT_EQ(GlassTint::tint("#808080", Backdrop::dark).color.hex(), "#808080");
}

TEST(NoteGlassLook, InkDecidesBackdropBlurAndHairline)
{
    const auto dark = NoteGlassLook::of("#1E1E21"); // graphite: white text
    EXPECT_FALSE(dark.darkInk);
    EXPECT_EQ(dark.hairlineOpacity, 0.12);
    // White text is hardest to read over something light, so dark paper is measured against the
    // light backdrop; dark ink takes the dark one.
    EXPECT_EQ(dark.tint.alpha, GlassTint::alpha("#1E1E21", Backdrop::light));

    const auto light = NoteGlassLook::of("#FFFFFF");
    EXPECT_TRUE(light.darkInk);
    EXPECT_EQ(light.hairlineOpacity, 0.28);
    EXPECT_DOUBLE_EQ(light.tint.alpha, 0.62);
}

TEST(StickyChromeFade, StopsFollowHeightAndFadeLengths)
{
    struct Case {
        double height, top, bottom;
        QList<Stop> stops;
    };
    // Locations are shares of the height: for 100 with fades of 32 and 30, full opacity runs from
    // 0.32 to 1 − 0.30 = 0.7. At height 40 the fades would overlap, so each is held to half and
    // they meet at 0.5. Without a positive height there is nothing to divide by and the strip
    // stays opaque. A bottom fade of 0 leaves out the closing stop.
    const Case cases[] = {
        {100, 32, 30, {{0, 0}, {0.32, 1}, {0.7, 1}, {1, 0}}},
        {40, 32, 30, {{0, 0}, {0.5, 1}, {0.5, 1}, {1, 0}}},
        {0, 32, 30, {{0, 1}, {1, 1}}},
        {-5, 32, 30, {{0, 1}, {1, 1}}},
        {100, 20, 0, {{0, 0}, {0.2, 1}, {1, 1}}},
    };
    for (const auto &c : cases) {
        const auto stops = StickyChrome::fadeStops(c.height, c.top, c.bottom);
        ASSERT_EQ(stops.size(), c.stops.size()) << c.height;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            EXPECT_NEAR(stops[i].location, c.stops[i].location, 1e-12) << c.height << " stop " << i;
            EXPECT_EQ(stops[i].alpha, c.stops[i].alpha);
        }
    }
}

TEST(StickyChromeCorner, LitOnlyByItsOwnPane)
{
    using StickyChrome::Corner;
    EXPECT_EQ(StickyChrome::message(Corner::sections), "toggleSections");
    EXPECT_EQ(StickyChrome::message(Corner::right), "toggleRight");
    EXPECT_EQ(StickyChrome::label(Corner::sections), "Mostrar ou ocultar as seções");
    EXPECT_TRUE(StickyChrome::isLit(Corner::sections, QString("sections")));
    EXPECT_FALSE(StickyChrome::isLit(Corner::right, QString("sections")));
    // The right corner's pane goes by another name than the corner, so the two are matched
    // explicitly; with no pane open neither lights up.
    EXPECT_TRUE(StickyChrome::isLit(Corner::right, QString("authorship")));
    EXPECT_FALSE(StickyChrome::isLit(Corner::right, std::nullopt));
}

TEST(SelectionClick, ControlClickOnTheBarTogglesUnlessItBecameADrag)
{
    struct Case {
        const char *name;
        bool control;
        bool onBar;
        bool inSelection;
        double travel;
        bool pill;
        SelectionClick::Press press;
        bool toggles;
    };
    // A press gives its effect at once, but a toggle is decided on release. The limit between a
    // click and a drag lies somewhere from 3 to 5 pt.
    const Case cases[] = {
        {"moved 3 pt", true, true, false, 3, false, SelectionClick::Press::none, true},
        {"moved 5 pt is a drag", true, true, false, 5, false, SelectionClick::Press::none, false},
        {"not on the title bar", true, false, false, 0, false, SelectionClick::Press::none, false},
        {"released as a pill", true, true, false, 0, true, SelectionClick::Press::none, false},
        {"plain click outside the selection", false, true, false, 0, false,
         SelectionClick::Press::clearSelection, false},
        {"plain click on a selected sticky keeps it", false, true, true, 0, false, SelectionClick::Press::none,
         false},
    };
    for (const auto &c : cases) {
        SelectionClick click;
        EXPECT_EQ(click.pressed({100, 100}, c.control, c.onBar, c.inSelection), c.press) << c.name;
        // The factors 0.6 and 0.8 make the distance equal to travel: 5 becomes an offset of (3,
        // 4), which is 5 pt long.
        EXPECT_EQ(click.released({100 + c.travel * 0.6, 100 + c.travel * 0.8}, c.pill), c.toggles) << c.name;
        EXPECT_FALSE(click.released({100, 100}, false)) << c.name << ": the pending toggle is used once";
    }
    StickySelection selection;
    selection.toggle("a");
    selection.toggle("b");
    // The second toggle of "a" takes it out again, leaving "b".
    selection.toggle("a");
    EXPECT_EQ(selection, (StickySelection{{"b"}}));
}

TEST(GroupDrag, OthersMoveAsFarAsTheLead)
{
    const StickySelection selection{{"lead", "b", "pill"}};
    // "pill" is not eligible: the window manager leaves pills and dismissing windows out.
    const QHash<QString, Point> eligible{{"b", {500, 40}}, {"lead", {100, 100}}};
    const auto drag = GroupDrag::prepare("lead", {100, 100}, selection, eligible);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->others, (QHash<QString, Point>{{"b", {500, 40}}}));
    // The lead went from (100, 100) to (130, 90), so "b" gets the same +30 and −10: (500, 40)
    // becomes (530, 30).
    EXPECT_EQ(drag->origins({130, 90}), (QHash<QString, Point>{{"b", {530, 30}}}));

    // No group drag without someone to take along: the lead is selected alone, then "x" is not
    // part of the selection, then the only other member is not eligible.
    EXPECT_FALSE(GroupDrag::prepare("lead", {100, 100}, StickySelection{{"lead"}}, eligible));
    EXPECT_FALSE(GroupDrag::prepare("x", {100, 100}, selection, eligible));
    EXPECT_FALSE(GroupDrag::prepare("lead", {100, 100}, StickySelection{{"lead", "pill"}}, eligible));
}

} // namespace
} // namespace vx
