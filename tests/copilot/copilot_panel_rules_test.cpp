/*
 * Checks the copilot panel's display rules as plain functions of their inputs: pill content, live
 * dot, clock, button enablement, labels, colours and window placement, then the scroll fade. Most
 * tests walk a table of inputs and expected results, and the failure message carries the row's
 * name or inputs. The rules keep no state between calls, so those rows are independent.
 * CopilotScrollFade is also driven as an object, where the order of the setter calls matters
 * because each height change is judged against the one before.
 */
#include "copilot/copilot_panel_rules.h"
#include "copilot/copilot_scroll_fade.h"

#include <gtest/gtest.h>

using namespace vx;
using Phase = CopilotController::Phase;
using Wrap = CopilotController::Wrap;
using Kind = CopilotPillContent::Kind;
using End = CopilotPillContent::End;

TEST(CopilotPanelRulesTest, PillContentFollowsWrapPhaseAndCollapse)
{
    // The last five fields are expectations. For rows whose kind is not controls, end is a filler
    // value that the loop does not compare.
    struct Case {
        const char *name;
        Wrap wrap;
        Phase phase;
        bool collapsed;
        Kind kind;
        bool showsHide;
        bool showsPause;
        End end;
        bool showsPanel;
    };
    // The wrap decides first: with writing or ready, neither phase nor collapse changes the result
    // and the panel stays hidden. With Wrap::none the panel shows unless collapsed, pause appears
    // only when live, and hide is missing only when off and expanded.
    const Case cases[] = {
        {"off", Wrap::none, Phase::off, false, Kind::controls, false, false, End::close, true},
        {"off collapsed", Wrap::none, Phase::off, true, Kind::controls, true, false, End::close, false},
        {"starting", Wrap::none, Phase::starting, false, Kind::controls, true, false, End::stop, true},
        {"live", Wrap::none, Phase::live, false, Kind::controls, true, true, End::stop, true},
        {"live collapsed", Wrap::none, Phase::live, true, Kind::controls, true, true, End::stop, false},
        {"ending", Wrap::none, Phase::ending, false, Kind::controls, true, false, End::stop, true},
        {"writing beats everything", Wrap::writing, Phase::live, false, Kind::writing, false, false, End::close,
         false},
        {"writing while ending", Wrap::writing, Phase::ending, true, Kind::writing, false, false, End::close, false},
        {"ready", Wrap::ready, Phase::off, false, Kind::ready, false, false, End::close, false},
    };
    for (const Case &c : cases) {
        // The summary is passed in for every row, so the check on content.summary below also
        // proves that it is dropped unless the kind is ready.
        const CopilotPillContent content = CopilotPillContent::of(c.wrap, QStringLiteral("Resumo"), c.phase, c.collapsed);
        EXPECT_EQ(content.kind, c.kind) << c.name;
        EXPECT_EQ(content.showsHide, c.showsHide) << c.name;
        EXPECT_EQ(content.showsPause, c.showsPause) << c.name;
        EXPECT_EQ(content.showsPanel(), c.showsPanel) << c.name;
        if (c.kind == Kind::controls) {
            EXPECT_EQ(content.end, c.end) << c.name;
            EXPECT_EQ(content.collapsed, c.collapsed) << c.name;
        }
        EXPECT_EQ(content.summary, c.kind == Kind::ready ? QStringLiteral("Resumo") : QString()) << c.name;
    }
}

TEST(CopilotPanelRulesTest, LiveDotOnlyWhileListening)
{
    // All eight combinations are tried; only live and not paused may light the dot.
    for (const Phase phase : {Phase::off, Phase::starting, Phase::live, Phase::ending}) {
        for (const bool paused : {false, true}) {
            EXPECT_EQ(CopilotPanelRules::liveDot(phase, paused), phase == Phase::live && !paused);
        }
    }
}

TEST(CopilotPanelRulesTest, ClockText)
{
    // Time is cut down to whole seconds, negatives show as zero, and minutes run on without an
    // hours field: 3725000 ms is 3725 s, so 62:05. The last row, 6000000000 ms, does not fit in 32
    // bits and guards the 64-bit arithmetic.
    const struct {
        qint64 ms;
        const char *text;
    } cases[] = {{-5000, "00:00"}, {-1, "00:00"},       {0, "00:00"},        {999, "00:00"},
                 {59999, "00:59"}, {3600000, "60:00"}, {3725000, "62:05"}, {6000000000, "100000:00"}};
    for (const auto &c : cases) {
        EXPECT_EQ(CopilotPanelRules::clockText(c.ms), QLatin1String(c.text)) << c.ms;
    }
}

TEST(CopilotPanelRulesTest, SendEnablement)
{
    // Spaces and tabs alone do not count as a question, but a newline does. Whatever the text,
    // sending needs the live phase.
    const struct {
        const char *question;
        Phase phase;
        bool enabled;
    } cases[] = {
        {"", Phase::live, false},          {"   \t ", Phase::live, false}, {"\n", Phase::live, true},
        {" oi ", Phase::live, true},       {"oi", Phase::off, false},      {"oi", Phase::starting, false},
        {"oi", Phase::ending, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopilotPanelRules::sendEnabled(QString::fromUtf8(c.question), c.phase), c.enabled)
            << c.question << int(c.phase);
    }
}

TEST(CopilotPanelRulesTest, SpeakAndMacPerPhase)
{
    // Speaking is allowed only when off, hearing the Mac only when live and not paused, so no row
    // enables both.
    const struct {
        Phase phase;
        bool paused;
        bool speak;
        bool mac;
    } cases[] = {
        {Phase::off, false, true, false},     {Phase::starting, false, false, false},
        {Phase::live, false, false, true},    {Phase::live, true, false, false},
        {Phase::ending, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopilotPanelRules::speakEnabled(c.phase), c.speak) << int(c.phase);
        EXPECT_EQ(CopilotPanelRules::hearsMacEnabled(c.phase, c.paused), c.mac) << int(c.phase) << c.paused;
    }
}

TEST(CopilotPanelRulesTest, CardKindsAndSpeakers)
{
    for (const char *kind : {"ideia", "combinado", "tarefa"}) {
        EXPECT_TRUE(CopilotPanelRules::becomesTask(QLatin1String(kind))) << kind;
    }
    for (const char *kind : {"pergunta", "atencao"}) {
        EXPECT_FALSE(CopilotPanelRules::becomesTask(QLatin1String(kind))) << kind;
    }
    EXPECT_EQ(CopilotPanelRules::speakerLabel(QStringLiteral("eu")), QStringLiteral("Eu"));
    EXPECT_EQ(CopilotPanelRules::speakerLabel(QStringLiteral("eles")), QStringLiteral("Eles"));
    // A speaker id other than the two named ones is shown after the word Falante.
    EXPECT_EQ(CopilotPanelRules::speakerLabel(QStringLiteral("2")), QStringLiteral("Falante 2"));
    EXPECT_EQ(CopilotPanelRules::kindColor(QStringLiteral("combinado")), QColor(185, 240, 176));
}

TEST(CopilotPanelRulesTest, ModelLabel)
{
    EXPECT_EQ(CopilotPanelRules::modelLabel(QStringLiteral("claude-haiku-5-5")), QStringLiteral("Haiku 5.5"));
    EXPECT_EQ(CopilotPanelRules::modelLabel(QStringLiteral("claude-fable-5-1")), QStringLiteral("Fable 5.1"));
    // A name that does not match the expected pattern, or an empty one, falls back to the default
    // label instead of showing the raw text.
    EXPECT_EQ(CopilotPanelRules::modelLabel(QStringLiteral("gpt-x")), QStringLiteral("Sonnet 5.5"));
    EXPECT_EQ(CopilotPanelRules::modelLabel(QString()), QStringLiteral("Sonnet 5.5"));
}

TEST(CopilotPanelRulesTest, PlacementOnTwoScreenLayouts)
{
    // The frame is centred on the full screen geometry but hangs 4 pixels below the top of the
    // available area. With the left panel, x is 1366 / 2 - 430 = 253; centring on the available
    // area would give 48 + 659 - 430 = 277.
    const struct {
        const char *name;
        QRect geometry;
        QRect available;
        QRect frame;
    } cases[] = {
        {"top panel of 32", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}, {530, 36, 860, 760}},
        {"no panel", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {530, 4, 860, 760}},
        {"second screen to the right, above", {1920, -200, 2560, 1440}, {1920, -172, 2560, 1412},
         {1920 + 1280 - 430, -200 + 28 + 4, 860, 760}},
        {"left panel only", {0, 0, 1366, 768}, {48, 0, 1318, 768}, {253, 4, 860, 760}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopilotPanelRules::frameOn(c.geometry, c.available), c.frame) << c.name;
    }
}

TEST(CopilotScrollFadeTest, EdgesAtHalfAPixel)
{
    using Edges = CopilotScrollFade::Edges;
    // Edges holds top, then bottom. An edge fades only when more than half a pixel is hidden
    // there: with content 100.6 in a container of 100, 0.6 lies below and the bottom fades, while
    // 100.5 leaves exactly 0.5 and does not.
    const struct {
        const char *name;
        double offset;
        double content;
        double container;
        Edges edges;
    } cases[] = {
        {"short content", 0, 100, 100, {false, false}},
        {"half a pixel more is nothing", 0, 100.5, 100, {false, false}},
        {"more below", 0, 100.6, 100, {false, true}},
        {"half a pixel down is the top", 0.5, 300, 100, {false, true}},
        {"scrolled down", 0.6, 300, 100, {true, true}},
        {"at the bottom", 200, 300, 100, {true, false}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopilotScrollFade::edges(c.offset, c.content, c.container), c.edges) << c.name;
    }
}

TEST(CopilotScrollFadeTest, HeightFollowsContentUpToTheMaximum)
{
    // A content height of zero means not measured, so the maximum applies instead of collapsing
    // the view to nothing.
    EXPECT_EQ(CopilotScrollFade::limit(220, 0), 220);
    EXPECT_EQ(CopilotScrollFade::limit(220, 80), 80);
    EXPECT_EQ(CopilotScrollFade::limit(220, 900), 220);

    // The steps below share one object and build on each other; reordering them changes what
    // counts as a first measurement.
    CopilotScrollFade fade;
    fade.setMaxHeight(220);
    fade.setContentHeight(80);
    EXPECT_FALSE(fade.animates()) << "the first measurement";
    EXPECT_EQ(fade.height(), 80);
    fade.setContentHeight(500);
    EXPECT_TRUE(fade.animates());
    EXPECT_EQ(fade.height(), 220);
    EXPECT_TRUE(fade.fadesBottom());
    fade.setContentHeight(0);
    EXPECT_EQ(fade.height(), 220) << "empty content lifts the limit";
    // The zero before this wiped the earlier measurement, so 60 counts as a first one again and
    // must not animate.
    fade.setContentHeight(60);
    EXPECT_FALSE(fade.animates()) << "after an empty content";
    // Going from 60 to 90 would otherwise animate, as 80 to 500 did, so only the reduced motion
    // setting can explain the result.
    fade.setReduceMotion(true);
    fade.setContentHeight(90);
    EXPECT_FALSE(fade.animates()) << "reduced motion";
}
