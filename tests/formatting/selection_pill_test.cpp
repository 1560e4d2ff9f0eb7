/*
 * Follows the selection pill from its sizes to the commands it sends. PillMetrics and
 * PillPlacement decide layout and position, PillCells builds the cells from the selection's marks,
 * and SelectionPillModel holds what is shown, the open sub-pill and the own-colour picker.
 * SelectionPillController sits on top: it takes selections, key presses and page geometry and
 * decides when the model shows or hides. Cells are compared as short words made by token and rows,
 * and time comes from a manual clock, so limits in milliseconds can be hit exactly.
 */
#include "editor/bridge_in.h"
#include "formatting/pill_cells.h"
#include "formatting/pill_metrics.h"
#include "formatting/pill_vocabulary.h"
#include "formatting/recent_colors.h"
#include "formatting/selection_pill_controller.h"
#include "formatting/selection_pill_model.h"
#include "style/palette.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

TEST(PillMetrics, TheTierFollowsTheWidthWithEqualityFittingTheWiderBar)
{
    // A bar is used as soon as its full width fits: 409 for wide, 244 for medium. Below that the
    // narrow bar is used, even at 100, which is less than its own width of 157.
    const struct {
        double width;
        PillTier tier;
    } cases[] = {
        {409, PillTier::wide}, {408.9, PillTier::medium}, {244, PillTier::medium},
        {243.9, PillTier::narrow}, {100, PillTier::narrow}, {2000, PillTier::wide},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PillMetrics::tierFor(c.width), c.tier) << c.width;
    }
    EXPECT_EQ(PillMetrics::size(PillTier::wide), QSizeF(409, 36));
    EXPECT_EQ(PillMetrics::size(PillTier::medium), QSizeF(244, 36));
    EXPECT_EQ(PillMetrics::size(PillTier::narrow), QSizeF(157, 36));
    // Slots include the dividers, so these counts match the words in the bar rows of the PillBar
    // tests: twelve for medium, eight for narrow.
    EXPECT_EQ(PillMetrics::barSlots(PillTier::wide).size(), 16);
    EXPECT_EQ(PillMetrics::barSlots(PillTier::medium).size(), 12);
    EXPECT_EQ(PillMetrics::barSlots(PillTier::narrow).size(), 8);
}

TEST(PillMetrics, SubPillGridsChangeExactlyAtTheWidthTheyNeed)
{
    using L = PillMetrics::SubLayout;
    // The layout gives columns, rows and, last, the cell size. A grid needs columns * 26 + 8: 16
    // columns take 424, 9 take 242, 6 take 164. When the smallest highlight or colour grid no
    // longer fits, the cells shrink to 22. The insert grid keeps its four columns even at a width
    // of 50.
    const struct {
        PillSub sub;
        double width;
        L layout;
    } cases[] = {
        {PillSub::color, 190, {7, 1, 0, 26}},     {PillSub::color, 189, {7, 1, 0, 22}},
        {PillSub::highlight, 424, {16, 1, 0, 26}}, {PillSub::highlight, 423, {9, 2, 0, 26}},
        {PillSub::highlight, 242, {9, 2, 0, 26}},  {PillSub::highlight, 241, {6, 3, 0, 26}},
        {PillSub::highlight, 164, {6, 3, 0, 26}},  {PillSub::highlight, 163, {6, 3, 0, 22}},
        {PillSub::block, 242, {9, 2, 0, 26}},      {PillSub::block, 241, {5, 4, 0, 26}},
        {PillSub::insert, 50, {4, 1, 0, 26}},      {PillSub::more, 1000, {4, 2, 0, 26}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PillMetrics::subLayout(c.sub, c.width), c.layout) << rawValue(c.sub).toStdString() << " " << c.width;
    }
    // The margin is 4 on each side: 7 * 26 + 8 = 190 by 26 + 8 = 34, and for two rows of four 4 *
    // 26 + 8 = 112 by 2 * 26 + 8 = 60.
    EXPECT_EQ(PillMetrics::subSize(PillMetrics::subLayout(PillSub::color, 300)), QSizeF(190, 34));
    EXPECT_EQ(PillMetrics::subSize(PillMetrics::subLayout(PillSub::more, 300)), QSizeF(112, 60));
}

TEST(PillPlacement, AboveWhenItFitsElseBelowElseTheRoomierSideInsideTheBounds)
{
    const QRectF bounds(0, 0, 300, 200);
    const QSizeF bar(100, 36);
    // The pill is centred on the anchor, 125 - 50 = 75, with a gap of 8: above at 100 - 36 - 8 =
    // 56, below at 43 + 20 + 8 = 71. When neither side fits, the one with more room wins and y is
    // clamped, so 40 below against 20 above gives 200 - 36 = 164. A pill larger than the bounds
    // starts at their left or top edge.
    const struct {
        const char *name;
        QRectF anchor;
        QSizeF size;
        QRectF bounds;
        PillPlacement::Result expected;
    } cases[] = {
        {"fits above", {100, 100, 50, 20}, bar, bounds, {{75, 56}, false}},
        {"fits above with equality", {100, 44, 50, 20}, bar, bounds, {{75, 0}, false}},
        {"below at the top", {100, 43, 50, 20}, bar, bounds, {{75, 71}, true}},
        {"neither: more room below", {100, 20, 50, 140}, bar, bounds, {{75, 164}, true}},
        {"neither: more room above", {100, 40, 50, 150}, bar, bounds, {{75, 0}, false}},
        {"neither: a tie goes above", {100, 10, 50, 180}, bar, bounds, {{75, 0}, false}},
        {"clamped at the left", {0, 100, 20, 20}, bar, bounds, {{0, 56}, false}},
        {"clamped at the right", {290, 100, 10, 20}, bar, bounds, {{200, 56}, false}},
        {"wider than the bounds", {100, 100, 50, 20}, QSizeF(400, 36), bounds, {{0, 56}, false}},
        {"taller than the bounds", {100, 100, 50, 20}, QSizeF(100, 300), bounds, {{75, 0}, false}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PillPlacement::place(c.anchor, c.size, c.bounds), c.expected) << c.name;
    }
}

TEST(PillVocabulary, NamesMatchExactlyAndTheNormalSizeSendsNoValue)
{
    EXPECT_EQ(pillSubFromRaw("highlight"), PillSub::highlight);
    EXPECT_EQ(pillSubFromRaw("Highlight"), std::nullopt);
    EXPECT_EQ(markButtonFor(FormatCommand::bold), MarkButton::bold);
    EXPECT_EQ(markButtonFor(FormatCommand::status), std::nullopt);
    EXPECT_EQ(markButtonFor(FormatCommand::color(QStringLiteral("#665200"))), std::nullopt);
    // Marks without a size count as medium, just like an explicit M. That is why the medium button
    // sends an empty value, which clears the size, instead of writing M.
    SelectionMarks marks;
    EXPECT_TRUE(isOn(PillTextSize::medium, marks));
    marks.size = QStringLiteral("M");
    EXPECT_TRUE(isOn(PillTextSize::medium, marks));
    EXPECT_FALSE(isOn(PillTextSize::small, marks));
    EXPECT_EQ(command(PillTextSize::medium), FormatCommand::fontSize(std::nullopt));
    EXPECT_EQ(pillWeightFromRaw(500), PillWeight::medium);
    // Normal weight has no button, so 400 maps to nothing. Leaving a weight goes through clearing
    // it.
    EXPECT_EQ(pillWeightFromRaw(400), std::nullopt);
}

// The tooltips name the chords as this desktop writes them, never another
// platform's glyphs.
TEST(PillVocabulary, TooltipsNameTheChordsThePageAnswers)
{
    const struct {
        QString label;
        const char *chord;
    } cases[] = {
        {label(MarkButton::bold), "Ctrl+B"},
        {label(MarkButton::italic), "Ctrl+I"},
        {label(MarkButton::underline), "Ctrl+U"},
        {label(MarkButton::link), "Ctrl+L"},
        {label(InsertButton::status), "Ctrl+1"},
        {label(InsertButton::date), "Ctrl+T"},
        {label(PillWeight::bold), "Ctrl+B"},
        {label(BlockKind::details), "Ctrl+E"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(c.label.endsWith(QStringLiteral(" (") + QLatin1String(c.chord) + QLatin1Char(')')))
            << c.label.toStdString();
        // The signs for the command, option, shift and control keys on a Mac keyboard.
        for (const QChar glyph : {QChar(0x2318), QChar(0x2325), QChar(0x21E7), QChar(0x2303)}) {
            EXPECT_FALSE(c.label.contains(glyph)) << c.label.toStdString();
        }
    }
}

TEST(FormatMessage, TheValueIsLeftOutForPlainCommandsAndNullWhenCleared)
{
    // Three forms have to stay apart: bold has no value key at all, a cleared colour has the key
    // with null, and a set one carries a string or a number. Leaving the key out for a cleared
    // colour would make it look like a plain command.
    const struct {
        FormatCommand command;
        const char *json;
    } cases[] = {
        {FormatCommand::bold, R"({"command":"bold","type":"format","v":1})"},
        {FormatCommand::color(std::nullopt), R"({"command":"color","type":"format","v":1,"value":null})"},
        {FormatCommand::highlight(QStringLiteral("g:blue")),
         R"({"command":"highlight","type":"format","v":1,"value":"g:blue"})"},
        {FormatCommand::weight(700), R"({"command":"weight","type":"format","v":1,"value":700})"},
        {FormatCommand::fontSize(std::nullopt), R"({"command":"fontSize","type":"format","v":1,"value":null})"},
    };
    for (const auto &c : cases) {
        const auto json = BridgeIn(BridgeIn::Format{c.command}).json();
        ASSERT_TRUE(json);
        // Parsing the message and writing it again puts the keys in sorted order, so the
        // comparison does not depend on the order in which json() wrote them.
        const QJsonObject object = QJsonDocument::fromJson(json->toUtf8()).object();
        EXPECT_EQ(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(), std::string(c.json));
    }
}

// A cell as a short word: what it sends or opens.
QString token(const PillCell &cell)
{
    // The divider comes first, before the missing action is looked at. A cell with neither becomes
    // a question mark, so it stands out in a failed comparison instead of crashing the helper.
    if (cell.glyph == PillCell::Glyph::divider) {
        return QStringLiteral("|");
    }
    if (!cell.action) {
        return QStringLiteral("?");
    }
    // Own colours and toggles carry no command to print and return here. Only run goes on, which
    // is why the command can be dereferenced below the switch.
    switch (cell.action->kind) {
    case PillAction::Kind::ownColor:
        return cell.action->gradient ? QStringLiteral("ownG") : QStringLiteral("own");
    case PillAction::Kind::toggle:
        return QStringLiteral("open:") + rawValue(cell.action->sub);
    case PillAction::Kind::run:
        break;
    }
    const FormatCommand &command = *cell.action->command;
    // Separates a command without a value, such as bold, from one whose value is null, which
    // prints as null or, for a highlight, as none.
    if (!command.value()) {
        return command.name();
    }
    const QJsonValue value = command.value()->toJson();
    if (command.name() == QLatin1String("highlight")) {
        if (value.isNull()) {
            return QStringLiteral("none");
        }
        for (const HighlightSwatch &entry : Palette::highlights()) {
            // Cells send the light colour on dark paper too, so the light hex is enough to find
            // the swatch's key.
            if (entry.light == value.toString()) {
                return entry.key;
            }
        }
        // A gradient such as g:blue equals no swatch's hex and is returned as it is.
        return value.toString();
    }
    // Block kinds, sizes and colours are strings; the number case is for weights such as 500.
    return command.name() + QLatin1Char('=') +
           (value.isNull() ? QStringLiteral("null") : value.isString() ? value.toString()
                                                                      : QString::number(value.toInteger()));
}

QStringList rows(const QList<QList<PillCell>> &cells)
{
    QStringList out;
    for (const auto &row : cells) {
        QStringList words;
        for (const PillCell &cell : row) {
            words << token(cell);
        }
        out << words.join(QLatin1Char(' '));
    }
    return out;
}

// A paragraph on yellow paper with #FFEE8A as the last highlight, unless the caller changes it. A
// test passes only the marks or the paper it is about.
PillCellInput input(SelectionMarks marks = {}, QString paper = QStringLiteral("#FFE680"))
{
    return {std::move(marks), BlockKind::paragraph, std::nullopt, std::move(paper),
            PillHighlight::parse(QStringLiteral("#FFEE8A"))};
}

TEST(SubPills, HighlightRowsCutTheSwatchesWithDividersOnlyWhereTheGroupChangesWithinARow)
{
    // Dividers take no column: the single row has 16 cells and two dividers. With 9 columns the
    // first row ends exactly after own, so the divider before the gradients is dropped. With 6
    // columns that same divider falls inside the second row and stays.
    const struct {
        int cols;
        QStringList rows;
    } cases[] = {
        {16,
         {"none | yellow lime teal blue lilac pink orange own | highlight=g:blue highlight=g:purple highlight=g:red "
          "highlight=g:orange highlight=g:teal highlight=g:gold ownG"}},
        {9,
         {"none | yellow lime teal blue lilac pink orange own",
          "highlight=g:blue highlight=g:purple highlight=g:red highlight=g:orange highlight=g:teal highlight=g:gold "
          "ownG"}},
        {6,
         {"none | yellow lime teal blue lilac", "pink orange own | highlight=g:blue highlight=g:purple highlight=g:red",
          "highlight=g:orange highlight=g:teal highlight=g:gold ownG"}},
    };
    for (const auto &c : cases) {
        // The rows follow from the number of columns alone; the row count of 0 is not used to cut
        // them.
        const PillMetrics::SubLayout layout{c.cols, 0, 0, 26};
        QStringList got = rows(PillCells::sub(PillSub::highlight, layout, input()));
        // The gradients are written with their command's whole value.
        for (QString &row : got) {
            // Puts back the command name that token leaves out for highlights, so the expected
            // rows can spell the gradients in full.
            row.replace(QStringLiteral("g:"), QStringLiteral("highlight=g:"));
        }
        EXPECT_EQ(got, c.rows) << c.cols;
    }
}

TEST(SubPills, BlockRowsHoldTheKindsThenSizesAndWeights)
{
    const QStringList wide = rows(PillCells::sub(PillSub::block, {9, 2, 0, 26}, input()));
    EXPECT_EQ(wide, (QStringList{
                        "block=paragraph block=heading1 block=heading2 block=heading3 block=bulletList "
                        "block=orderedList block=taskList block=blockquote block=details",
                        "fontSize=S fontSize=null fontSize=L fontSize=XL | weight=300 weight=500 weight=700"}));
    // With 5 columns the nine kinds take two rows, and the sizes and weights get a row each, so
    // the divider between them goes away.
    const QStringList narrow = rows(PillCells::sub(PillSub::block, {5, 4, 0, 26}, input()));
    EXPECT_EQ(narrow, (QStringList{"block=paragraph block=heading1 block=heading2 block=heading3 block=bulletList",
                                   "block=orderedList block=taskList block=blockquote block=details",
                                   "fontSize=S fontSize=null fontSize=L fontSize=XL",
                                   "weight=300 weight=500 weight=700"}));
    // The more pill holds what the narrow bar has no room for, underline, strike and at included.
    // The insert pill of the medium bar leaves those three out, because that bar shows them
    // itself.
    EXPECT_EQ(rows(PillCells::sub(PillSub::more, {4, 2, 0, 26}, input())),
              (QStringList{"underline strike code link", "at status date"}));
    EXPECT_EQ(rows(PillCells::sub(PillSub::insert, {4, 1, 0, 26}, input())),
              (QStringList{"code link status date"}));
}

// The tokens of the active cells of a sub-pill.
QStringList activeIn(PillSub sub, const PillCellInput &in)
{
    QStringList active;
    // A width of 500 is above the 424 that the widest grid needs, so the sub-pills are tested in
    // their widest layout.
    for (const auto &row : PillCells::sub(sub, PillMetrics::subLayout(sub, 500), in)) {
        for (const PillCell &cell : row) {
            if (cell.active) {
                active << token(cell);
                // An active cell must also say so to assistive technology, so each one found is
                // checked on the way.
                EXPECT_EQ(cell.value, QStringLiteral("ativado"));
            }
        }
    }
    return active;
}

TEST(SubPills, ActiveCellsFollowTheSelectionsMarks)
{
    const auto highlighted = [](const char *value) {
        SelectionMarks marks;
        marks.highlight = QString::fromLatin1(value);
        return marks;
    };
    const QString dark = QStringLiteral("#1E1E21");
    // Hex values match in any letter case, and against the light colour even on dark paper. A
    // colour outside the presets activates the own cell, a custom gradient its gradient twin. Text
    // that does not parse, like g:foo or the bare word yellow, counts as no highlight.
    const struct {
        const char *name;
        PillSub sub;
        PillCellInput in;
        QStringList active;
    } cases[] = {
        {"no highlight", PillSub::highlight, input(), {"none"}},
        {"a preset in lower case", PillSub::highlight, input(highlighted("#ffee8a")), {"yellow"}},
        {"a preset on dark paper", PillSub::highlight, input(highlighted("#ffee8a"), dark), {"yellow"}},
        {"a colour of no preset", PillSub::highlight, input(highlighted("#123456")), {"own"}},
        {"a custom gradient", PillSub::highlight, input(highlighted("g:#123456")), {"ownG"}},
        {"a preset gradient", PillSub::highlight, input(highlighted("g:blue")), {"g:blue"}},
        {"an unknown gradient key", PillSub::highlight, input(highlighted("g:foo")), {"none"}},
        {"a bare key", PillSub::highlight, input(highlighted("yellow")), {"none"}},
        {"no size, no weight", PillSub::block, input(), {"block=paragraph", "fontSize=null"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(activeIn(c.sub, c.in), c.active) << c.name;
    }

    SelectionMarks inked;
    inked.color = QStringLiteral("#665200");
    EXPECT_EQ(activeIn(PillSub::color, input(inked)), QStringList{"color=#665200"});
    // The cell is found in spite of the lower case, and its command carries the palette's
    // upper-case spelling.
    inked.color = QStringLiteral("#2a5e21");
    EXPECT_EQ(activeIn(PillSub::color, input(inked)), QStringList{"color=#2A5E21"}) << "any letter case";
    EXPECT_EQ(activeIn(PillSub::color, input()), QStringList{"color=null"});

    SelectionMarks weighted;
    // A weight button works as a switch, so the active one carries the clearing command and prints
    // as weight=null. That word therefore means the active medium weight here, not an extra
    // button.
    weighted.weight = 500;
    weighted.size = QStringLiteral("S");
    EXPECT_EQ(activeIn(PillSub::block, input(weighted)), (QStringList{"block=paragraph", "fontSize=S", "weight=null"}))
        << "the active weight clears, the active size sends itself again";
}

TEST(SubPills, ADarkPaperShowsTheDarkHighlightAndSendsTheLightOne)
{
    const auto cells = PillCells::sub(PillSub::highlight, {16, 1, 0, 26}, input({}, QStringLiteral("#1E1E21")));
    // Index 2 because none and a divider come first.
    const PillCell &yellow = cells.at(0).at(2);
    // Only what is drawn depends on the paper. The command keeps the light colour, so the page
    // gets the same value whichever paper the note has.
    EXPECT_EQ(yellow.color, QStringLiteral("#6B5800"));
    EXPECT_EQ(yellow.action->command, FormatCommand::highlight(QStringLiteral("#FFEE8A")));
    EXPECT_FALSE(yellow.plate);
}

TEST(PillBar, TheNarrowBarMovesWhatItDropsIntoSubPillsAndTheChecklistFlips)
{
    // bar returns a single row; the braces wrap it so that rows can print it.
    EXPECT_EQ(QStringList(rows({PillCells::bar(PillTier::narrow, input())})),
              QStringList{"open:highlight open:color | bold italic | open:block open:more"});
    EXPECT_EQ(QStringList(rows({PillCells::bar(PillTier::medium, input())})),
              QStringList{"open:highlight open:color | bold italic underline strike | at open:insert | open:block"});
    PillCellInput tasks = input();
    // Inside a checklist the task list button must lead out again, so it sends paragraph instead
    // of taskList.
    tasks.block = BlockKind::taskList;
    const QStringList wide = rows({PillCells::bar(PillTier::wide, tasks)});
    EXPECT_TRUE(wide.first().endsWith(QStringLiteral("status date | block=paragraph open:block"))) << wide.first().toStdString();
    EXPECT_TRUE(rows({PillCells::bar(PillTier::wide, input())}).first().endsWith(QStringLiteral("block=taskList open:block")));
    EXPECT_EQ(PillCells::bar(PillTier::medium, input()).first().width, 36);
}

TEST(PillBar, AccessibleValuesNameTheColours)
{
    const auto marks = [](std::optional<QString> color, std::optional<QString> highlight) {
        SelectionMarks m;
        m.color = std::move(color);
        m.highlight = std::move(highlight);
        return m;
    };
    // The values are spoken in Portuguese. A palette colour gets its name, another colour the word
    // for custom, and a missing one the words for no colour.
    EXPECT_EQ(PillCells::colorValue(marks(QStringLiteral("#665200"), {})), QStringLiteral("amarelo"));
    EXPECT_EQ(PillCells::colorValue(marks(QStringLiteral("#a1b2c3"), {})), QStringLiteral("personalizada"));
    EXPECT_EQ(PillCells::colorValue(marks({}, {})), QStringLiteral("sem cor"));
    EXPECT_EQ(PillCells::highlightValue(marks({}, QStringLiteral("#ffee8a"))), QStringLiteral("amarelo"));
    EXPECT_EQ(PillCells::highlightValue(marks({}, QStringLiteral("g:blue"))), QStringLiteral("gradiente azul"));
    EXPECT_EQ(PillCells::highlightValue(marks({}, QStringLiteral("g:#123456"))),
              QStringLiteral("gradiente personalizado"));
    // An unknown gradient key reads as no colour, in line with the none cell being active for it.
    EXPECT_EQ(PillCells::highlightValue(marks({}, QStringLiteral("g:foo"))), QStringLiteral("sem cor"));
}

// Gives the model tests a shown page area and a list of the commands sent. The canvas is 500 by
// 400, and the second rectangle is the part of it where the pill may go.
class PillModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.perform = [this](const FormatCommand &command) { sent << command; };
        model.setCanvas({500, 400}, {16, 42, 468, 334});
    }

    // Shows the pill for a selection 40 wide and 16 high at x = 100, whose centre is therefore
    // 120. Only the height on the page varies.
    void showAt(double y) { model.show({100, y, 40, 16}, {}, BlockKind::paragraph, false); }

    test::ManualClock clock;
    test::MemoryDefaults defaults;
    RecentColors recents{defaults};
    // Takes the clock and the recents by way of its constructor, so both have to be declared above
    // it.
    SelectionPillModel model{clock, recents};
    QList<FormatCommand> sent;
};

TEST_F(PillModelTest, AQuickReturnGlidesAndAnInstantHideNeverDoes)
{
    // A show glides from the old place only within less than 80 ms of an animated hide: 79 glides,
    // 80 does not. Reduced motion and an instant hide rule it out, however short the pause.
    const struct {
        const char *name;
        bool animatedHide;
        Millis after;
        bool reduce;
        bool glides;
    } cases[] = {
        {"back after 79 ms", true, 79ms, false, true},
        {"back after 80 ms", true, 80ms, false, false},
        {"under reduced motion", true, 10ms, true, false},
        {"after an instant hide", false, 0ms, false, false},
    };
    for (const auto &c : cases) {
        showAt(200);
        model.hide(false, c.animatedHide);
        clock.advance(c.after);
        model.show({100, 150, 40, 16}, {}, BlockKind::paragraph, c.reduce);
        EXPECT_EQ(model.moveMs() > 0, c.glides) << c.name;
        EXPECT_TRUE(model.isVisible());
        // Clears the remembered time, so the next case does not start with a hide left over from
        // this one.
        model.hide(false, false);
    }
    EXPECT_EQ(model.hiddenAt(), std::nullopt) << "an instant hide forgets the time";
}

TEST_F(PillModelTest, SubPillsSurviveMovesAndTierKeepingResizesButNotHidesOrTierChanges)
{
    showAt(200);
    model.toggle(PillSub::block, false);
    showAt(180);
    EXPECT_EQ(model.sub(), PillSub::block) << "a new selection while shown keeps it";
    // The pill gets 12 less than the area's width: 488 - 12 = 476 is still wide, while 268 - 12 =
    // 256 below is medium and closes the sub-pill.
    model.setCanvas({520, 400}, {16, 42, 488, 334});
    EXPECT_EQ(model.sub(), PillSub::block) << "same tier";
    model.setCanvas({300, 400}, {16, 42, 268, 334});
    EXPECT_EQ(model.sub(), std::nullopt) << "the tier changed";
    model.toggle(PillSub::color, false);
    model.toggle(PillSub::highlight, false);
    EXPECT_EQ(model.sub(), PillSub::highlight) << "one replaces another";
    model.toggle(PillSub::highlight, false);
    EXPECT_EQ(model.sub(), std::nullopt);
    model.toggle(PillSub::more, false);
    model.hide(false, true);
    EXPECT_EQ(model.sub(), std::nullopt);
}

TEST_F(PillModelTest, HitFramesAndTheScaleAnchorFollowThePlacement)
{
    EXPECT_TRUE(model.hitFrames().isEmpty());
    showAt(200);
    // The bounds are 456 wide: the wide bar, centred on the selection, clamped to the left.
    EXPECT_EQ(model.frame(), QRectF(22, 156, 409, 36));
    // The hit frame is the pill grown by 2 on each side.
    EXPECT_EQ(model.hitFrames(), QList<QRectF>{QRectF(20, 154, 413, 40)});
    // The scale grows from the selection, given as a fraction of the canvas: from its top edge
    // when the pill is above, and from its bottom edge, 60 + 16 = 76, when it is below.
    EXPECT_EQ(model.scaleAnchor(), QPointF(120.0 / 500, 200.0 / 400));
    showAt(60);
    EXPECT_TRUE(model.placement().below);
    EXPECT_EQ(model.scaleAnchor(), QPointF(120.0 / 500, 76.0 / 400));
    // An empty canvas has no size to divide by, so the anchor falls back to the middle.
    model.setCanvas({}, {});
    EXPECT_EQ(model.scaleAnchor(), QPointF(0.5, 0.5));
}

TEST_F(PillModelTest, RunSendsAndRemembersOnlyHighlightsThatParse)
{
    showAt(200);
    model.toggle(PillSub::highlight, false);
    model.run(FormatCommand::highlight(QStringLiteral("g:blue")), false);
    EXPECT_EQ(model.lastHighlight(), *PillHighlight::parse(QStringLiteral("g:blue")));
    EXPECT_EQ(model.sub(), std::nullopt);
    // Clearing and the unreadable value are both sent, which makes three commands, but neither
    // replaces the remembered g:blue.
    model.run(FormatCommand::highlight(std::nullopt), false);
    model.run(FormatCommand::highlight(QStringLiteral("nonsense")), false);
    EXPECT_EQ(model.lastHighlight(), *PillHighlight::parse(QStringLiteral("g:blue")));
    EXPECT_EQ(sent.size(), 3);
}

TEST_F(PillModelTest, TheOwnColourStartsFromTheSelectionAndSendsOnlyWhatSettles)
{
    // The highlight remembered before the user has chosen one.
    EXPECT_EQ(model.lastHighlight(), *PillHighlight::parse(QStringLiteral("#FFEE8A")));
    SelectionMarks marks;
    marks.highlight = QStringLiteral("g:purple");
    model.show({100, 200, 40, 16}, marks, BlockKind::paragraph, false);
    model.chooseOwnColor(true, false);
    ASSERT_TRUE(model.ownColor());
    EXPECT_EQ(model.ownColor()->hex(), QStringLiteral("#4A3FF0")) << "the gradient's first colour";
    model.ownColor()->setSaturation(0.4, 0.6);
    const QString dragged = model.ownColor()->hex();
    EXPECT_TRUE(sent.isEmpty()) << "nothing goes to the page while the user drags";
    // The remembered highlight follows the drag at once, although the page hears of it only on
    // closing. The g: prefix is kept because the picker was opened for a gradient.
    EXPECT_EQ(model.lastHighlight(), *PillHighlight::parse(QStringLiteral("g:") + dragged));
    model.closeOwnColor();
    EXPECT_EQ(sent, QList<FormatCommand>{FormatCommand::highlight(QStringLiteral("g:") + dragged)});
    // The recents hold plain colours, so the same hex is stored there without the prefix.
    EXPECT_EQ(recents.hexes(), QStringList{dragged});
    EXPECT_FALSE(model.ownColorOpen());

    // This selection has no highlight to start from, so the picker takes the last one. The colour
    // carries over although that was a gradient and a plain colour is asked for now.
    model.show({100, 200, 40, 16}, {}, BlockKind::paragraph, false);
    model.chooseOwnColor(false, false);
    EXPECT_EQ(model.ownColor()->hex(), dragged) << "the last highlight's colour";
    model.closeOwnColor();
    EXPECT_EQ(sent.size(), 1) << "an unchanged colour sends nothing";
}

// The sticky's scene as a table of numbers.
class FakeHost final : public PillHost {
public:
    QSizeF canvas{500, 400};
    // Zoom 1, the page's origin 36 below the canvas top, and the part of the page that shows.
    std::optional<PillPageGeometry> geometry = PillPageGeometry{1, {0, 36}, {0, 36, 500, 364}};
    int refocused = 0;

    QSizeF canvasSize() const override { return canvas; }
    std::optional<PillPageGeometry> pageGeometry() const override { return geometry; }
    void refocusPage() override { ++refocused; }
};

class PillControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeHost>();
        // The controller takes ownership in the next line. The raw pointer is kept for changing
        // the scene and is good only as long as the controller holds this host.
        host = owned.get();
        controller.setHost(std::move(owned));
        controller.onFormat = [this](const FormatCommand &command) { sent << command; };
    }

    static EditorSelection selection(double y = 200)
    {
        return {{100, y, 40, 16}, {}, BlockKind::paragraph};
    }

    test::ManualClock clock;
    test::MemoryDefaults defaults;
    RecentColors recents{defaults};
    SelectionPillController controller{clock, recents, [] { return false; }};
    FakeHost *host = nullptr;
    QList<FormatCommand> sent;
};

TEST_F(PillControllerTest, AStoredSelectionShowsOnEnableAndDisablingForgetsIt)
{
    // While disabled the controller stores the selection without showing it, and enabling shows it
    // without a new report. Disabling drops it, so a stale selection cannot reappear later.
    controller.setLast(selection());
    EXPECT_FALSE(controller.model()->isVisible());
    controller.setEnabled(true);
    EXPECT_TRUE(controller.model()->isVisible());
    controller.setEnabled(false);
    EXPECT_FALSE(controller.model()->isVisible());
    controller.setEnabled(true);
    EXPECT_FALSE(controller.model()->isVisible()) << "nothing until the page reports again";
    controller.setLast(selection());
    EXPECT_TRUE(controller.model()->isVisible());
}

TEST_F(PillControllerTest, AKeyPressUpTo300msBeforeMakesTheHideInstant)
{
    // The limit is inclusive: at exactly 300 ms the hide is still instant, at 310 ms it fades. An
    // instant hide also leaves hiddenAt empty, so the next show cannot glide.
    const struct {
        Millis since;
        bool animated;
    } cases[] = {{300ms, false}, {310ms, true}};
    controller.setEnabled(true);
    for (const auto &c : cases) {
        controller.setLast(selection());
        // The clock runs on from case to case, so each one needs its own key press to count from.
        controller.keyPressed();
        clock.advance(c.since);
        controller.setLast(std::nullopt);
        EXPECT_EQ(controller.model()->hiddenAt().has_value(), c.animated) << c.since.count();
        EXPECT_EQ(controller.model()->fadeMs() > 0, c.animated) << c.since.count();
    }
}

TEST_F(PillControllerTest, TheAnchorScalesWithTheZoomAndMustTouchWhatShows)
{
    const PillPageGeometry geometry{1.5, {0, 36}, {0, 36, 500, 364}};
    // Page coordinates are multiplied by the zoom and then moved by the origin: x = 10 * 1.5 = 15,
    // y = 20 * 1.5 + 36 = 66, and the size becomes 60 by 24.
    EXPECT_EQ(pillAnchor({10, 20, 40, 16}, geometry), QRectF(15, 66, 60, 24));
    // Dividing by 1.5 cancels the zoom, so the selection ends 1.4 or 1.6 above the page's top edge
    // at 36. Up to 1.5 away it still counts as touching. Values that are not finite or sizes below
    // zero give no anchor.
    const struct {
        const char *name;
        BridgeRect rect;
        bool anchors;
    } cases[] = {
        {"inside", {10, 20, 40, 16}, true},
        {"within 1.5 pt above", {10, -1.4 / 1.5 - 16, 40, 16}, true},
        {"further above", {10, -1.6 / 1.5 - 16, 40, 16}, false},
        {"not finite", {std::numeric_limits<double>::quiet_NaN(), 0, 1, 1}, false},
        {"negative size", {10, 20, -4, 16}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pillAnchor(c.rect, geometry).has_value(), c.anchors) << c.name;
    }
    EXPECT_EQ(pillAnchor({10, 20, 40, 16}, {1, {0, 0}, {0, 0, 0, 300}}), std::nullopt) << "nothing shows";

    controller.setEnabled(true);
    host->geometry = std::nullopt;
    controller.setLast(selection());
    EXPECT_FALSE(controller.model()->isVisible()) << "the web view is in no window";
    host->geometry = geometry;
    host->canvas = {40, 60};
    // The selection is not reported again; refresh places the stored one with the host's new
    // numbers. The geometry is valid now, so the small canvas alone keeps the pill hidden.
    controller.refresh();
    EXPECT_FALSE(controller.model()->isVisible()) << "no paper left for the pill";
}

TEST_F(PillControllerTest, ContainsTheVisiblePillWithItsSlackAndCommandsRefocusThePage)
{
    controller.setEnabled(true);
    EXPECT_FALSE(controller.contains({200, 180}));
    controller.setLast(selection());
    const QRectF frame = controller.model()->frame();
    // The slack is the 2 of the hit frame, edge included, so 2 away still counts and 2.1 does not.
    EXPECT_TRUE(controller.contains(frame.topLeft() - QPointF(2, 2)));
    EXPECT_FALSE(controller.contains(frame.topLeft() - QPointF(2.1, 0)));
    // Cells are counted with dividers: highlight, colour, divider, then bold at index 3.
    controller.model()->press(3);
    EXPECT_EQ(sent, QList<FormatCommand>{FormatCommand::bold});
    // Pressing the pill takes the user away from the text, so the command is followed by one
    // request to focus the page again.
    EXPECT_EQ(host->refocused, 1);
    controller.setEnabled(false);
    EXPECT_FALSE(controller.contains(frame.center())) << "hidden, even where it was";
}

} // namespace
} // namespace vx
