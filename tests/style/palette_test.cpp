/*
 * Checks the fixed colour tables and the colour arithmetic that the palette rests on. Text is
 * parsed into an RGB, which can be turned into hue, saturation and brightness and back, measured
 * for luminance and contrast, and formatted as "#RRGGBB". The palette uses a background colour to
 * choose readable text, an accent and a set of text swatches. Input that is no colour is reported
 * as nullopt by the parser, whereas the palette functions answer with a fallback, which differs
 * from one function to the next.
 */
#include "style/palette.h"
#include "style/rgb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

// Works on any table whose entries have a key, so paper colours, highlights and gradients share
// it. The keys keep the table's order.
QStringList keysOf(const auto &table)
{
    QStringList keys;
    for (const auto &entry : table) {
        keys << entry.key;
    }
    return keys;
}

QStringList hexesOf(const QList<PaletteColor> &colors)
{
    QStringList hexes;
    for (const auto &color : colors) {
        hexes << color.hex;
    }
    return hexes;
}

// A key is unique within its table but not across them: "gray" is #545454 among the inks, while
// the paper of that key is #E3E3E3. A lookup has to start from the right table.
TEST(PaletteTables, HoldTheirEntriesInOrder)
{
    EXPECT_EQ(keysOf(Palette::all()),
              (QStringList{"graphite", "yellow", "pink", "green", "blue", "purple", "gray"}));
    EXPECT_EQ(keysOf(Palette::highlights()),
              (QStringList{"yellow", "lime", "teal", "blue", "lilac", "pink", "orange"}));
    EXPECT_EQ(keysOf(Palette::highlightGradients()),
              (QStringList{"blue", "purple", "red", "orange", "teal", "gold"}));
    EXPECT_EQ(keysOf(Palette::inks()), (QStringList{"yellow", "pink", "green", "blue", "purple", "gray"}));

    EXPECT_EQ(Palette::all().first(), (PaletteColor{"graphite", "Grafite", "#1E1E21"}));
    EXPECT_EQ(Palette::highlights().at(2), (HighlightSwatch{"teal", "Verde-água", "#A9EEDF", "#135E53"}));
    EXPECT_EQ(Palette::highlightGradients().at(2), (GradientSwatch{"red", "Gradiente rosa", "#FC5D3C", "#F42F90"}));
    EXPECT_EQ(Palette::highlightGradients().at(4).to, "#7B4A5B");
    EXPECT_EQ(Palette::inks().last(), (PaletteColor{"gray", "Cinza", "#545454"}));
}

// Compares addresses, not contents: repeated calls must return a reference to the same table, so a
// caller may keep that reference.
TEST(PaletteTables, AreBuiltOnce)
{
    EXPECT_EQ(&Palette::all(), &Palette::all());
    EXPECT_EQ(&Palette::inks(), &Palette::inks());
}

TEST(RGBParsing, AcceptsSixHexDigitsWithOptionalHash)
{
    struct Case {
        const char *text;
        std::optional<RGB> expected;
    };
    // Compared exactly with the parsed result, so the parser has to divide each byte by 255 in the
    // same way: E6 is 230, giving 230/255.
    const RGB yellow{1.0, 0xE6 / 255.0, 0x80 / 255.0};
    // Spaces and tabs around the text are dropped, but a newline is not. "+FFE68" and "0xFFE6" are
    // six characters long and would pass a lenient hex number reader, so each character must be
    // checked as a digit.
    const Case cases[] = {
        {"FFE680", yellow},
        {"#FFE680", yellow},
        {"#ffe680", yellow},
        {" \t#FFE680 \t", yellow},
        {"#FFE680 ", yellow},
        {"#000000", RGB{0, 0, 0}},
        {"#FFE68", std::nullopt},
        {"#FFE6800", std::nullopt},
        {"##FFE680", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"#FFE680\n", std::nullopt},
        {"\n#FFE680", std::nullopt},
        {"+FFE68", std::nullopt},
        {"#-FFE68", std::nullopt},
        {"0xFFE6", std::nullopt},
        {"# FFE680", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"yellow", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RGB::fromHex(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(RGBFormatting, ClampsAndRoundsHalvesAway)
{
    struct Case {
        RGB color;
        const char *hex;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each channel is clamped to 0..1, scaled by 255 and rounded: 1.7 becomes FF, 0.5/255 rounds
    // up to 01, and 0.49/255 drops to 00. NaN comes out as 00, so a bad channel still gives a
    // valid string.
    const Case cases[] = {
        {{1, 0xE6 / 255.0, 0x80 / 255.0}, "#FFE680"},
        {{-0.2, 1.7, 0.5}, "#00FF80"}, // 127.5 rounds up
        {{0.5 / 255, 1.49 / 255, 254.5 / 255}, "#0101FF"},
        {{0.0, 0.49 / 255, nan}, "#000000"},
        {{10.0 / 255, 171.0 / 255, 205.0 / 255}, "#0AABCD"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.color.hex(), c.hex);
    }
}

// A paper key is tried as well as hex text, and anything else becomes the yellow paper, #FFE680.
// The result is always upper case with a hash, so two results can be compared as text.
TEST(PaletteHex, NormalisesKeysAndColours)
{
    const std::pair<const char *, const char *> cases[] = {
        {"graphite", "#1E1E21"},
        {"yellow", "#FFE680"},
        {"gray", "#E3E3E3"},
        {"#abcdef", "#ABCDEF"},
        {"#ffe680", "#FFE680"},
        {"ffe680", "#FFE680"},
        {" #FFE680", "#FFE680"},
        {"nonsense", "#FFE680"},
        {"", "#FFE680"},
        {"Graphite", "#FFE680"}, // keys are exact
        {"lime", "#FFE680"},     // only paper keys count
        {"#123456\n", "#FFE680"},
    };
    for (const auto &[color, hex] : cases) {
        EXPECT_EQ(Palette::hex(QString::fromUtf8(color)), hex) << color;
    }
}

TEST(PaletteTextColor, HouseTextWhereItReadsElseTheStrongerOfWhiteAndBlack)
{
    // The grey rows sit on either side of each switch. House text #1D1D1F is kept at 4.56 and
    // given up at 4.4999, after which the higher contrast of pure white and pure black wins. Keys
    // are not looked up, so "yellow" gets the white fallback here although Palette::hex() knows
    // it; convert a key first.
    const std::pair<const char *, const char *> cases[] = {
        {"#1E1E21", "#FFFFFF"}, // graphite
        {"#FFE680", "#1D1D1F"},
        {"#FFB8D1", "#1D1D1F"},
        {"#B9F0B0", "#1D1D1F"},
        {"#A8D8FF", "#1D1D1F"},
        {"#D7C4FF", "#1D1D1F"},
        {"#E3E3E3", "#1D1D1F"},
        {"#858585", "#1D1D1F"}, // house text at 4.56
        {"#848484", "#000000"}, // house text at 4.4999 falls short; black 5.61 beats white 3.74
        {"#777777", "#000000"}, // white 4.48, black 4.69
        {"#757575", "#FFFFFF"}, // white 4.61, black 4.56
        {"#000000", "#FFFFFF"},
        {"not a colour", "#FFFFFF"},
        {"yellow", "#FFFFFF"}, // a key is not a colour here
    };
    for (const auto &[background, text] : cases) {
        EXPECT_EQ(Palette::textColor(QString::fromUtf8(background)), text) << background;
    }
}

TEST(PaletteAccent, DeepensLightAndLiftsDarkBackgrounds)
{
    // Light papers keep their hue but lose brightness: the top channel of #FFE680 goes from 255 to
    // 140, and that of #E3E3E3 from 227 to 125, both about 0.55 of the start. Text that does not
    // parse gives the fixed #8A6A00.
    const std::pair<const char *, const char *> cases[] = {
        {"#FFE680", "#8C7207"},
        {"#1E1E21", "#8C8C94"},
        {"#E3E3E3", "#7D6464"}, // a grey has hue 0: its accent leans red
        {"#FFB8D1", "#8C3654"},
        {"#A8D8FF", "#28608C"},
        {"#777777", "#EAEAEA"}, // black text: the pale branch
        {"#C4231B", "#FF817B"},
        {"bogus", "#8A6A00"},
        {"yellow", "#8A6A00"},
    };
    for (const auto &[background, accent] : cases) {
        EXPECT_EQ(Palette::accent(QString::fromUtf8(background)), accent) << background;
    }
}

// The split follows the text colour: a background that takes black or house text gets the inks,
// others get the papers without graphite. So #777777 counts as light here, although
// Palette::accent() gives it a pale accent.
TEST(PaletteTextSwatches, InksOnLightPaperLiftedPapersOnDark)
{
    EXPECT_EQ(Palette::textSwatches("#FFE680"), Palette::inks());
    EXPECT_EQ(Palette::textSwatches("#777777"), Palette::inks()); // black text is still a light background

    const QStringList lightPapers{"yellow", "pink", "green", "blue", "purple", "gray"};
    const auto onGraphite = Palette::textSwatches("#1E1E21");
    EXPECT_EQ(keysOf(onGraphite), lightPapers);
    EXPECT_EQ(onGraphite.at(1), (PaletteColor{"pink", "Rosa", "#FFB8D1"}));
    EXPECT_EQ(hexesOf(onGraphite),
              (QStringList{"#FFE680", "#FFB8D1", "#B9F0B0", "#A8D8FF", "#D7C4FF", "#E3E3E3"}));

    // Papers are lightened only as far as the background demands. On #6B6B6B all six change, while
    // on #C4231B yellow and gray stay as they are and pink moves from #FFB8D1 to #FFDCE8.
    EXPECT_EQ(hexesOf(Palette::textSwatches("#6B6B6B")),
              (QStringList{"#FFECA0", "#FFE6EF", "#D5F6D0", "#DCEFFF", "#F1EAFF", "#EDEDED"}));
    EXPECT_EQ(hexesOf(Palette::textSwatches("#C4231B")),
              (QStringList{"#FFE680", "#FFDCE8", "#BCF1B4", "#CBE8FF", "#E9DFFF", "#E3E3E3"}));

    // With no background to measure against, the six keys and their order survive but each colour
    // becomes white.
    const auto unparsed = Palette::textSwatches("nope");
    EXPECT_EQ(keysOf(unparsed), lightPapers);
    EXPECT_EQ(hexesOf(unparsed), QStringList(6, "#FFFFFF"));
}

TEST(RGBConversions, HueSaturationBrightness)
{
    struct Case {
        const char *hex;
        HSB hsb;
    };
    // Hue is a fraction of a full turn, not degrees. For #FF00FF the red sector gives (0 - 1)/1 =
    // -1, which must be wrapped to 5 before dividing by 6. Greys and black have no spread between
    // channels, so hue and saturation are set to 0 instead of dividing by zero.
    const Case cases[] = {
        {"#FF0000", {0, 1, 1}},
        {"#00FF00", {1.0 / 3, 1, 1}},
        {"#0000FF", {2.0 / 3, 1, 1}},
        {"#FF00FF", {5.0 / 6, 1, 1}}, // red is the maximum and green − blue is negative
        {"#808080", {0, 0, 128 / 255.0}},
        {"#000000", {0, 0, 0}},
    };
    for (const auto &c : cases) {
        const HSB hsb = RGB::fromHex(c.hex)->hsb();
        EXPECT_NEAR(hsb.hue, c.hsb.hue, 1e-12) << c.hex;
        EXPECT_NEAR(hsb.saturation, c.hsb.saturation, 1e-12) << c.hex;
        EXPECT_NEAR(hsb.brightness, c.hsb.brightness, 1e-12) << c.hex;
    }
}

TEST(RGBConversions, RoundTripThroughHSB)
{
    QStringList colors{"#FF00FF", "#0AABCD", "#7B4A5B", "#000000", "#FFFFFF"};
    for (const auto &paper : Palette::all()) {
        colors << paper.hex;
    }
    for (const auto &highlight : Palette::highlights()) {
        colors << highlight.light << highlight.dark;
    }
    for (const auto &hex : colors) {
        const HSB hsb = RGB::fromHex(hex)->hsb();
        // The comparison is on text, so the table entries must themselves be written as "#" and
        // upper-case digits. Small floating-point errors vanish when hex() rounds to whole bytes.
        EXPECT_EQ(RGB::fromHSB(hsb.hue, hsb.saturation, hsb.brightness).hex(), hex);
    }
}

// Hue 1 is the same point on the circle as hue 0 and must not fall outside the last sector. With
// no saturation the hue has no effect, and all channels equal the brightness exactly.
TEST(RGBConversions, HueOneIsHueZeroAndNoSaturationIsGrey)
{
    for (double s : {0.0, 0.3, 1.0}) {
        EXPECT_EQ(RGB::fromHSB(1, s, 0.8), RGB::fromHSB(0, s, 0.8));
    }
    for (double hue : {0.0, 0.25, 0.5, 0.99, 1.0}) {
        EXPECT_EQ(RGB::fromHSB(hue, 0, 0.4), (RGB{0.4, 0.4, 0.4})) << hue;
    }
    EXPECT_EQ(RGB::fromHSB(0.5, 1, 1).hex(), "#00FFFF");
    EXPECT_EQ(RGB::fromHSB(-0.5, 1, 1).hex(), "#FF00FF"); // negative remainder: the last sector
}

TEST(RGBConversions, LuminanceAndContrast)
{
    EXPECT_DOUBLE_EQ((RGB{1, 1, 1}.luminance()), 1.0);
    EXPECT_DOUBLE_EQ((RGB{0, 0, 0}.luminance()), 0.0);
    // 0.03928 is the boundary itself and belongs to the linear part, divided by 12.92. The 0.5
    // grey below lies on the power curve, where 0.5 + 0.055 gives the 0.555.
    EXPECT_DOUBLE_EQ((RGB{0.03928, 0, 0}.luminance()), 0.2126 * 0.03928 / 12.92);
    EXPECT_NEAR((RGB{0.5, 0.5, 0.5}.luminance()), std::pow(0.555 / 1.055, 2.4), 1e-12);
    // 21 is the largest possible ratio, (1 + 0.05) / (0 + 0.05). The swapped call shows that the
    // order of the arguments does not matter.
    EXPECT_DOUBLE_EQ(contrastRatio(RGB{1, 1, 1}, RGB{0, 0, 0}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(RGB{0, 0, 0}, RGB{1, 1, 1}), 21.0);

    const RGB grey119 = *RGB::fromHex("#777777");
    EXPECT_NEAR(contrastRatio(RGB{1, 1, 1}, grey119), 4.48, 0.005);
    EXPECT_NEAR(contrastRatio(RGB{0, 0, 0}, grey119), 4.69, 0.005);
}

} // namespace
} // namespace vx
