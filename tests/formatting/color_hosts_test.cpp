/*
 * Covers the colour choosers and their helpers: the list of recent colours, the card and the
 * palette that feed it, the spreading circles of a colour change, and the placing of a popup. The
 * card and the palette share one pattern: a choice goes to the host or a hook at once, while the
 * picker sends its changes live and adds a colour to the recents only when it settles. The stores
 * are in memory and the host is a recorder, so the tests can compare exact call lists. The last
 * tests check plain geometry with worked numbers.
 */
#include "formatting/anchored_popup.h"
#include "formatting/color_card_model.h"
#include "formatting/color_palette_model.h"
#include "formatting/color_spread.h"
#include "formatting/recent_colors.h"

#include "support/memory_defaults.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHash>

#include <gtest/gtest.h>

namespace vx {
namespace {

QStringList stored(const test::MemoryDefaults &defaults)
{
    return defaults.stringListValue(QLatin1String(RecentColors::kKey)).value_or(QStringList{"<none>"});
}

TEST(RecentColors, RecordsNewestFirstWithoutPaletteColoursOrRepeats)
{
    test::MemoryDefaults defaults;
    RecentColors recents(defaults);

    recents.record(QStringLiteral("#ffe680"));
    EXPECT_TRUE(recents.hexes().isEmpty()) << "the yellow paper, in lower case";
    EXPECT_EQ(stored(defaults), QStringList{"<none>"}) << "nothing written";

    recents.record(QStringLiteral("#a1b2c3"));
    recents.record(QStringLiteral("#112233"));
    // The same colour as two lines above in another letter case: it moves to the front in upper
    // case instead of being added again.
    recents.record(QStringLiteral("#A1B2C3"));
    EXPECT_EQ(recents.hexes(), (QStringList{"#A1B2C3", "#112233"}));
    EXPECT_EQ(stored(defaults), recents.hexes());

    // Writes #000000 to #000011, the counter being decimal and padded to two digits. These twelve
    // fill the list, so both earlier colours drop off its end.
    for (int i = 0; i < 12; ++i) {
        recents.record(QStringLiteral("#0000%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(recents.hexes().size(), 12);
    EXPECT_EQ(recents.hexes().front(), "#000011");
    EXPECT_FALSE(recents.hexes().contains("#A1B2C3")) << "the oldest went";
    EXPECT_EQ(stored(defaults), recents.hexes());

    // The first has the length of a code but no #, the second has the # but no hex digits, so
    // checking the length alone would let both in.
    recents.record(QStringLiteral("abcdefg"));
    recents.record(QStringLiteral("#GGGGGG"));
    EXPECT_EQ(recents.hexes().front(), "#000011") << "what is no colour is not recorded";
}

TEST(RecentColors, WritesToTheStoreItWasLoadedFrom)
{
    test::MemoryDefaults mine;
    test::MemoryDefaults other;
    RecentColors recents(mine);
    recents.record(QStringLiteral("#123456"));
    EXPECT_EQ(stored(mine), QStringList{"#123456"});
    EXPECT_EQ(stored(other), QStringList{"<none>"});
}

TEST(RecentColors, LoadsWhatWasStoredAsItWouldHaveBeenWritten)
{
    // Loading applies the rules of recording: upper case, no repeats, no palette colours, at most
    // twelve. A short code like #abc is dropped, not expanded, and of thirteen entries the last
    // one, #00000D, goes because the list runs from newest to oldest.
    const struct {
        const char *name;
        QStringList stored;
        QStringList loaded;
    } cases[] = {
        {"short codes and repeats", {"#abc", "#a1b2c3", "#a1b2c3"}, {"#A1B2C3"}},
        {"garbage of the right length", {"abcdefg", "#GGGGGG", "#123456"}, {"#123456"}},
        {"palette colours", {"#ffe680", "#FFB8D1", "#654321"}, {"#654321"}},
        {"more than twelve",
         {"#000001", "#000002", "#000003", "#000004", "#000005", "#000006", "#000007", "#000008", "#000009",
          "#00000A", "#00000B", "#00000C", "#00000D"},
         {"#000001", "#000002", "#000003", "#000004", "#000005", "#000006", "#000007", "#000008", "#000009",
          "#00000A", "#00000B", "#00000C"}},
    };
    for (const auto &c : cases) {
        test::MemoryDefaults defaults;
        defaults.setStringList(QLatin1String(RecentColors::kKey), c.stored);
        RecentColors recents(defaults);
        EXPECT_EQ(recents.hexes(), c.loaded) << c.name;
    }
    // A plain string under the key is not taken for a list of one; the recents start empty.
    test::MemoryDefaults wrongType;
    wrongType.setString(QLatin1String(RecentColors::kKey), QStringLiteral("#123456"));
    EXPECT_TRUE(RecentColors(wrongType).hexes().isEmpty());
}

// Stands in for the owner of the notes. It logs each write as "id colour", with " live" added for
// changes still in progress, and also stores the colour, so a later noteColor returns what was
// last set.
struct Host final : ColorCardHost {
    QHash<QString, QString> colors;
    QStringList calls;

    std::optional<QString> noteColor(const QString &id) const override
    {
        const auto found = colors.constFind(id);
        // An id without an entry gives no colour, which is how the cases below set up a missing
        // note.
        return found == colors.cend() ? std::nullopt : std::optional(*found);
    }
    void setColor(const QString &id, const QString &color, bool live) override
    {
        calls << QStringLiteral("%1 %2%3").arg(id, color, live ? QStringLiteral(" live") : QString());
        colors.insert(id, color);
    }
};

// Reads the swatch lists as the view gets them, as maps with a selected flag, and returns the
// given field of the selected ones. A result with two entries would show a double selection.
QStringList selectedKeys(const QVariantList &swatches, const char *field)
{
    QStringList out;
    for (const QVariant &entry : swatches) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("selected")).toBool()) {
            out << map.value(QLatin1String(field)).toString();
        }
    }
    return out;
}

TEST(ColorCard, DerivesSelectionRecentsAndTheFreeColour)
{
    // Holds pink's hex in second place, which loading drops, so six recents remain. The card shows
    // five of them, which leaves #666666 as the sixth and out of sight.
    const QStringList seven{"#111111", "#FFB8D1", "#222222", "#333333", "#444444", "#555555", "#666666"};
    const struct {
        const char *name;
        std::optional<QString> color;
        QStringList recents;
        QStringList palette;
        QStringList recent;
        bool free;
        qsizetype shown;
    } cases[] = {
        {"a palette key", QStringLiteral("pink"), seven, {"pink"}, {}, false, 5},
        {"a palette hex", QStringLiteral("#FFB8D1"), seven, {"pink"}, {}, false, 5},
        {"the second recent", QStringLiteral("#222222"), seven, {}, {"#222222"}, false, 5},
        {"the sixth of seven recents is free", QStringLiteral("#666666"), seven, {}, {}, true, 5},
        {"exactly five recents show", QStringLiteral("#ABCDEF"), seven.mid(2, 5), {}, {}, true, 5},
        {"a missing note is yellow", std::nullopt, {}, {"yellow"}, {}, false, 0},
    };
    // A colour is free when neither a palette swatch nor a shown recent is selected for it. That
    // makes #666666 free although it is among the recents, and the opacity of the free fill goes
    // from 0.6 to 1.
    for (const auto &c : cases) {
        test::MemoryDefaults defaults;
        defaults.setStringList(QLatin1String(RecentColors::kKey), c.recents);
        RecentColors recents(defaults);
        Host host;
        if (c.color) {
            host.colors.insert(QStringLiteral("n"), *c.color);
        }
        ColorCardModel card(QStringLiteral("n"), host, recents);
        EXPECT_EQ(selectedKeys(card.swatches(), "key"), c.palette) << c.name;
        EXPECT_EQ(selectedKeys(card.recentSwatches(), "hex"), c.recent) << c.name;
        EXPECT_EQ(card.recentSwatches().size(), c.shown) << c.name;
        EXPECT_EQ(card.isFree(), c.free) << c.name;
        EXPECT_DOUBLE_EQ(card.freeFillOpacity(), c.free ? 1.0 : 0.6) << c.name;
    }
}

TEST(ColorCard, PicksCommitAtOnceAndThePickerSettlesOnItsWayOut)
{
    test::MemoryDefaults defaults;
    RecentColors recents(defaults);
    Host host;
    host.colors.insert(QStringLiteral("n"), QStringLiteral("yellow"));
    auto card = std::make_unique<ColorCardModel>(QStringLiteral("n"), host, recents);

    card->togglePicker();
    card->togglePicker();
    EXPECT_TRUE(recents.hexes().isEmpty()) << "opened and closed unchanged";

    card->togglePicker();
    // The right edge at the top of a 216 by 148 area means full saturation and brightness, a
    // colour different from the yellow it opened with, so one live change reaches the host.
    card->picker()->dragArea(216, 0, 216, 148);
    const QString live = card->picker()->hex();
    card->pickPalette(QStringLiteral("blue"));
    ASSERT_NE(card->picker(), nullptr) << "a palette pick keeps the picker open";
    // Not a colour, so the call list below must not contain it.
    card->pickRecent(QStringLiteral("#GGGGGG"));
    // Destroying the card settles the open picker. The dragged colour goes into the recents
    // although blue was picked after it, and the host gets no further call.
    card.reset();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("n %1 live").arg(live), "n blue"}))
        << host.calls.join(", ").toStdString();
    EXPECT_EQ(recents.hexes(), QStringList{live}) << "the card going away settled its picker";
}

TEST(ColorPalette, ChoosesClosesAndSettlesItsPopover)
{
    test::MemoryDefaults defaults;
    RecentColors recents(defaults);
    QStringList calls;
    bool customOpen = false;
    ColorPaletteModel::Hooks hooks;
    // The hooks write into locals by reference, so calls and customOpen have to outlive the
    // palette; they are declared before it for that reason.
    hooks.pick = [&](const QString &key, QPointF c) { calls << QStringLiteral("pick %1 %2,%3").arg(key).arg(c.x()).arg(c.y()); };
    hooks.customColor = [&](const QString &hex) { calls << QStringLiteral("custom %1").arg(hex); };
    hooks.close = [&] { calls << QStringLiteral("close"); };
    hooks.setCustomOpen = [&](bool open) { customOpen = open; };
    ColorPaletteModel palette(QStringLiteral("#FFE680"), recents, hooks);

    // A note may carry a palette colour as a hex. The matching swatch is selected, yet the custom
    // mark is on as well, since that mark goes by whether the value is a key.
    EXPECT_EQ(selectedKeys(palette.swatches(), "key"), QStringList{"yellow"}) << "selected by hex";
    EXPECT_TRUE(palette.customMarked()) << "a hex is not a key";

    // Choosing the colour already set only closes the palette. Blue has no reported centre and is
    // picked with 0,0, while pink gets the centre reported just before it.
    palette.choose(QStringLiteral("yellow"));
    palette.choose(QStringLiteral("blue"));
    palette.reportCenter(QStringLiteral("pink"), 120, 16);
    palette.choose(QStringLiteral("pink"));
    EXPECT_EQ(calls, (QStringList{"close", "pick blue 0,0", "pick pink 120,16"}));

    calls.clear();
    palette.openCustom();
    EXPECT_TRUE(customOpen);
    // openCustom only asks through the hook; the popover shows once the owner hands the new state
    // back. A test that leaves out this call would leave the popover closed.
    palette.setCustomOpen(customOpen);
    ASSERT_TRUE(palette.popoverShown());
    palette.closePicker();
    EXPECT_FALSE(customOpen);
    EXPECT_TRUE(recents.hexes().isEmpty()) << "an unchanged picker records nothing";

    palette.openCustom();
    palette.setCustomOpen(customOpen);
    // Two hues close together, 108/216 = 0.5 and 110/216, about 0.509, give two live calls but a
    // single entry in the recents.
    palette.picker()->dragHue(108, 216);
    palette.picker()->dragHue(110, 216);
    palette.closePicker();
    EXPECT_EQ(calls.size(), 2) << "every change goes live";
    // mid(7) cuts the leading "custom " off the logged call and leaves the bare hex.
    EXPECT_EQ(recents.hexes(), QStringList{calls.back().mid(7)}) << "one settle, the last colour";
}

TEST(ColorSpread, SpreadsStackAndFinishInOrder)
{
    ColorSpread spread;
    // Follows the row signals during the whole test and aborts on an inconsistent one, so it has
    // to be attached before the first change.
    QAbstractItemModelTester tester(&spread, QAbstractItemModelTester::FailureReportingMode::Fatal);
    spread.setSize(QSizeF(300, 400));
    spread.setFallbackOrigin(QPointF(280, 16));
    spread.setColorHex(QStringLiteral("#AAAAAA"));
    EXPECT_EQ(spread.rowCount(), 0) << "the first showing never spreads";
    spread.setColorHex(QStringLiteral("#AAAAAA"));
    EXPECT_EQ(spread.rowCount(), 0) << "the same colour again";

    spread.setColorHex(QStringLiteral("#BBBBBB"));
    // The spread to #BBBBBB has already begun without an origin and keeps the fallback; the origin
    // set here applies to #CCCCCC.
    spread.setHasOrigin(true);
    spread.setOrigin(QPointF(0, 0));
    spread.setColorHex(QStringLiteral("#CCCCCC"));
    ASSERT_EQ(spread.spreads().size(), 2);
    // The base stays at the colour from before both spreads, because neither has covered the area
    // yet.
    EXPECT_EQ(spread.base(), "#AAAAAA");
    EXPECT_EQ(spread.spreads()[0].origin, QPointF(280, 16)) << "no origin: the fallback";
    EXPECT_EQ(spread.spreads()[1].origin, QPointF(0, 0));

    const int b = spread.spreads()[0].id;
    const int c = spread.spreads()[1].id;
    spread.finish(b);
    EXPECT_EQ(spread.base(), "#BBBBBB");
    ASSERT_EQ(spread.spreads().size(), 1);
    spread.finish(c);
    // With the last spread done there is no separate base any more, and baseColor falls through to
    // the current colour.
    EXPECT_EQ(spread.base(), std::nullopt);
    EXPECT_EQ(spread.baseColor(), QColor("#CCCCCC"));
    EXPECT_TRUE(spread.spreads().isEmpty());

    // A newer spread that finishes first takes the older one with it.
    spread.setColorHex(QStringLiteral("#DDDDDD"));
    spread.setColorHex(QStringLiteral("#EEEEEE"));
    const int older = spread.spreads()[0].id;
    spread.finish(spread.spreads()[1].id);
    EXPECT_TRUE(spread.spreads().isEmpty());
    // This id went away together with the newer spread. A late finish for it must change nothing,
    // or the base would fall back to an older colour.
    spread.finish(older);
    EXPECT_EQ(spread.base(), std::nullopt);
    EXPECT_EQ(spread.baseColor(), QColor("#EEEEEE"));
}

TEST(ColorSpread, TheCircleCoversTheAreaFromWhereverItStarts)
{
    // The diameter is twice the distance to the farthest corner. From a corner of 300 by 400 that
    // is 2 * 500 = 1000, from the centre 2 * 250 = 500. From x = -300 the far edge is 600 away. An
    // empty area gives 1, not 0.
    const struct {
        const char *name;
        QPointF origin;
        QSizeF size;
        double diameter;
    } cases[] = {
        {"a corner", {0, 0}, {300, 400}, 1000},
        {"the centre", {150, 200}, {300, 400}, 500},
        {"outside", {-300, 0}, {300, 400}, 2 * std::hypot(600.0, 400.0)},
        {"no area", {0, 0}, {0, 0}, 1},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(spreadDiameter(c.origin, c.size), c.diameter) << c.name;
    }
    // The circle starts 14 wide, so its scale is 14 / diameter, capped at 1: a diameter of 10
    // would otherwise start at 1.4.
    EXPECT_DOUBLE_EQ(spreadStartScale(1000), 14.0 / 1000);
    EXPECT_DOUBLE_EQ(spreadStartScale(10), 1.0) << "a tiny area starts full";
    EXPECT_EQ(paintedColor(QStringLiteral("nope")), QColor::fromRgbF(1.0f, 0.9f, 0.5f));
}

TEST(AnchoredPopup, SitsBesideItsAnchorInsideTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    // The popup is centred on its anchor, 508 - 120 = 388, and sits 6 below it, 100 + 16 + 6 =
    // 122. At y = 700 it would end at 1022, past 800, so it goes above: 700 - 6 - 300 = 394. At
    // the side edges x is clamped to 0 or to 1000 - 240 = 760.
    const struct {
        const char *name;
        QRect anchor;
        QSize size;
        QRect expected;
    } cases[] = {
        {"below, centred", {500, 100, 16, 16}, {240, 300}, {388, 122, 240, 300}},
        {"above when there is no room below", {500, 700, 16, 16}, {240, 300}, {388, 394, 240, 300}},
        {"kept inside at the left edge", {4, 100, 16, 16}, {240, 300}, {0, 122, 240, 300}},
        {"kept inside at the right edge", {990, 100, 16, 16}, {240, 300}, {760, 122, 240, 300}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(popupFrame(c.anchor, c.size, screen, AnchoredPopup::kGap), c.expected) << c.name;
    }
}

} // namespace
} // namespace vx
