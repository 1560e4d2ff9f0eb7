/*
 * Checks two decisions about a sticky's title bar: which parts show for a given set of inputs, and
 * when the project action gives up its label. Each test walks a table of named rows, passes the
 * row's input to the function under test and compares the answer with the row's expected value. In
 * the first table nearly every row starts from shared baselines and states just its differences,
 * so a changed default in TitleBarInputs or TitleBarLayout can shift many rows at once.
 */
#include "notewindow/title_bar_layout.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TitleBarLayout, WhatShowsWhen)
{
    struct Case {
        const char *name;
        TitleBarInputs in;
        TitleBarLayout out;
    };
    // The change is applied to a fresh local, so no row can leak a setting into another. Inputs it
    // leaves alone keep their struct defaults.
    auto expanded = [](auto change) {
        TitleBarInputs in;
        in.firstLine = "Compras";
        change(in);
        return in;
    };
    // Holds what an expanded, idle bar shows. A part named neither here nor in the row is expected
    // at its TitleBarLayout default.
    auto expect = [](auto change) {
        TitleBarLayout out;
        out.corners = true;
        out.collapseButton = true;
        out.statusGroup = true;
        change(out);
        return out;
    };
    const Case cases[] = {
        {"expanded, not hovered", expanded([](auto &) {}), expect([](auto &) {})},
        {"expanded, hovered", expanded([](auto &i) { i.hovering = true; }),
         expect([](auto &o) { o.revealed = true; })},
        {"screen reader reveals without hover", expanded([](auto &i) { i.screenReader = true; }),
         expect([](auto &o) { o.revealed = true; })},
        {"title scrolled away", expanded([](auto &i) { i.titleOffscreen = true; }),
         expect([](auto &o) { o.centerTitle = QString("Compras"); })},
        {"project sticky: its own title and actions, never the centre title",
         expanded([](auto &i) {
             i.projectSticky = true;
             // Set on purpose: in an ordinary sticky this input alone fills centerTitle, so
             // leaving centerTitle out of the expected layout proves that projectSticky wins.
             i.titleOffscreen = true;
         }),
         expect([](auto &o) {
             o.projectTitle = true;
             o.projectActions = true;
         })},
        {"collapsed, floating, not hovered",
         expanded([](auto &i) {
             i.collapsed = true;
             i.floating = true;
             i.titleOffscreen = true;
         }),
         expect([](auto &o) {
             // Every collapsed row loses the corners but keeps the baseline's collapse button and
             // status group.
             o.corners = false;
             o.collapsedTitle = true;
             o.collapsedProgress = true;
             o.floatingMark = true;
         })},
        {"collapsed, floating, hovered: the controls replace the pin",
         expanded([](auto &i) {
             i.collapsed = true;
             i.floating = true;
             i.hovering = true;
         }),
         expect([](auto &o) {
             // floatingMark stays unset although floating is true, because hovering reveals the
             // controls in its place.
             o.revealed = true;
             o.corners = false;
             o.collapsedTitle = true;
             o.collapsedProgress = true;
         })},
        {"collapsed empty sticky: its name dimmed",
         expanded([](auto &i) {
             i.collapsed = true;
             i.firstLine.clear();
         }),
         expect([](auto &o) {
             o.corners = false;
             o.collapsedTitle = true;
             // The dimming depends on the cleared first line; the collapsed rows that keep
             // "Compras" expect the default opacity.
             o.collapsedTitleOpacity = 0.7;
             o.collapsedProgress = true;
         })},
        {"palette open removes all but the trailing side",
         expanded([](auto &i) {
             i.paletteOpen = true;
             i.temporary = true;
             i.status = ConnectionStatus::offline;
             i.titleOffscreen = true;
         }),
         [] {
             // Starts from a bare layout because the baseline's three parts must go too. The
             // temporary and offline inputs are set, yet neither mark is expected.
             TitleBarLayout o;
             o.revealed = true;
             return o;
         }()},
        {"temporary and offline marks in an expanded bar",
         expanded([](auto &i) {
             i.temporary = true;
             i.status = ConnectionStatus::offline;
         }),
         expect([](auto &o) {
             o.temporaryMark = true;
             o.offlineDot = true;
         })},
        {"glass shows the titles at full strength",
         expanded([](auto &i) {
             i.glass = true;
             i.collapsed = true;
             i.firstLine.clear();
         }),
         expect([](auto &o) {
             // Same collapsed, empty sticky as the dimmed row, but no 0.7 is expected here: glass
             // overrides the dimming.
             o.corners = false;
             o.collapsedTitle = true;
             o.collapsedProgress = true;
             o.centerTitleOpacity = 1;
         })},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TitleBarLayout::of(c.in), c.out) << c.name;
    }
}

// "Atualizar agora" keeps its label only while the badge, its gap and a few
// letters of the path fit beside it (label 128 wide, badge 74: a room of 258
// is just enough); marks beside it take from the same room.
TEST(TitleBarLayout, ProjectActionGoesCompactWhereTheTitleWouldNotFit)
{
    struct Case {
        const char *name;
        ProjectBarSpace space;
        bool compact;
    };
    // Label and badge take 128 + 74 = 202, so a room of 258 leaves 56 for the gap and letters, the
    // least that keeps the label. Marks come off first: 300 - 60 = 240 falls short of 258. With a
    // label of 100 the need drops to 230, so 240 is enough.
    const Case cases[] = {
        {"a wide bar keeps the label", {400, 0, 128, 74}, false},
        {"just enough room", {258, 0, 128, 74}, false},
        {"a point short of it", {257, 0, 128, 74}, true},
        {"avatars and the offline dot take the path's room", {300, 60, 128, 74}, true},
        {"a shorter label (another language) fits where the longer did not", {240, 0, 100, 74}, false},
        {"the narrowest bar, where the trailing controls reach past the leading ones", {-40, 0, 128, 74}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(compactProjectAction(c.space), c.compact) << c.name;
    }
}

} // namespace
} // namespace vx
