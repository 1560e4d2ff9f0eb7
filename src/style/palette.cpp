/*
 * Holds the fixed colour tables as plain text and works out which colours read well on a given
 * background. Each table accessor turns its array into a list on its first call and returns that
 * same list afterwards, so names are translated once and a translator has to be installed before
 * then. textColor() is the centre of the rules: accent() and textSwatches() compare its result
 * with the house text or white to tell light backgrounds from dark. Colours are parsed to RGB for
 * the arithmetic and come back as "#RRGGBB" text.
 */
#include "style/palette.h"

#include "style/rgb.h"

#include <QCoreApplication>

#include <iterator>

namespace vx {

namespace {

// Names are catalogue keys (the Portuguese name) with a comment for translators.
struct Text {
    const char *source;
    const char *comment;
};

// The context has to match the "Palette" given to QT_TRANSLATE_NOOP3 in the tables: the macro only
// marks text for extraction, and the lookup happens here.
QString translated(const Text &text)
{
    return QCoreApplication::translate("Palette", text.source, text.comment);
}

struct ColorEntry {
    const char *key;
    Text name;
    const char *hex;
};

struct HighlightEntry {
    const char *key;
    Text name;
    const char *light;
    const char *dark;
};

struct GradientEntry {
    const char *key;
    Text name;
    const char *from;
    const char *to;
};

constexpr ColorEntry kPapers[] = {
    {"graphite", QT_TRANSLATE_NOOP3("Palette", "Grafite", "Note color name"), "#1E1E21"},
    {"yellow", QT_TRANSLATE_NOOP3("Palette", "Amarelo", "Note color name"), "#FFE680"},
    {"pink", QT_TRANSLATE_NOOP3("Palette", "Rosa", "Note color name"), "#FFB8D1"},
    {"green", QT_TRANSLATE_NOOP3("Palette", "Verde", "Note color name"), "#B9F0B0"},
    {"blue", QT_TRANSLATE_NOOP3("Palette", "Azul", "Note color name"), "#A8D8FF"},
    {"purple", QT_TRANSLATE_NOOP3("Palette", "Roxo", "Note color name"), "#D7C4FF"},
    {"gray", QT_TRANSLATE_NOOP3("Palette", "Cinza", "Note color name"), "#E3E3E3"},
};

constexpr HighlightEntry kHighlights[] = {
    {"yellow", QT_TRANSLATE_NOOP3("Palette", "Amarelo", "Highlighter color"), "#FFEE8A", "#6B5800"},
    {"lime", QT_TRANSLATE_NOOP3("Palette", "Lima", "Highlighter color"), "#D9F59A", "#40620F"},
    {"teal", QT_TRANSLATE_NOOP3("Palette", "Verde-água", "Highlighter color"), "#A9EEDF", "#135E53"},
    {"blue", QT_TRANSLATE_NOOP3("Palette", "Azul", "Highlighter color"), "#BFDBFF", "#1F4F8C"},
    {"lilac", QT_TRANSLATE_NOOP3("Palette", "Lilás", "Highlighter color"), "#F1CCFA", "#6C2E7C"},
    {"pink", QT_TRANSLATE_NOOP3("Palette", "Rosa", "Highlighter color"), "#FFC6C4", "#8C2F38"},
    {"orange", QT_TRANSLATE_NOOP3("Palette", "Laranja", "Highlighter color"), "#FFD6AD", "#874511"},
};

// "red" is named pink and "teal" ends in a plum tone: both as the page expects.
constexpr GradientEntry kGradients[] = {
    {"blue", QT_TRANSLATE_NOOP3("Palette", "Gradiente azul", "Highlighter gradient"), "#2291D0", "#2E50D4"},
    {"purple", QT_TRANSLATE_NOOP3("Palette", "Gradiente roxo", "Highlighter gradient"), "#4A3FF0", "#AC3FB3"},
    {"red", QT_TRANSLATE_NOOP3("Palette", "Gradiente rosa", "Highlighter gradient"), "#FC5D3C", "#F42F90"},
    {"orange", QT_TRANSLATE_NOOP3("Palette", "Gradiente laranja", "Highlighter gradient"), "#EB940C", "#E2531E"},
    {"teal", QT_TRANSLATE_NOOP3("Palette", "Gradiente petróleo", "Highlighter gradient"), "#4299AF", "#7B4A5B"},
    {"gold", QT_TRANSLATE_NOOP3("Palette", "Gradiente dourado", "Highlighter gradient"), "#A9683D", "#C68F33"},
};

// Keys and order match the papers without graphite, so textSwatches() offers the same six keys on
// light and dark backgrounds.
constexpr ColorEntry kInks[] = {
    {"yellow", QT_TRANSLATE_NOOP3("Palette", "Amarelo", "Note color name"), "#665200"},
    {"pink", QT_TRANSLATE_NOOP3("Palette", "Rosa", "Note color name"), "#943154"},
    {"green", QT_TRANSLATE_NOOP3("Palette", "Verde", "Note color name"), "#2A5E21"},
    {"blue", QT_TRANSLATE_NOOP3("Palette", "Azul", "Note color name"), "#205785"},
    {"purple", QT_TRANSLATE_NOOP3("Palette", "Roxo", "Note color name"), "#6142A3"},
    {"gray", QT_TRANSLATE_NOOP3("Palette", "Cinza", "Note color name"), "#545454"},
};

QList<PaletteColor> colors(const ColorEntry *begin, const ColorEntry *end)
{
    QList<PaletteColor> list;
    for (auto entry = begin; entry != end; ++entry) {
        list.append({QString::fromLatin1(entry->key), translated(entry->name), QString::fromLatin1(entry->hex)});
    }
    return list;
}

// Equal to the yellow entry of kPapers; the two change together.
const QString kFallbackPaper = QStringLiteral("#FFE680");
const QString kHouseText = QStringLiteral("#1D1D1F");
// kHouseText as channels, for the contrast calculation; a change to one needs the same change to
// the other.
const RGB kHouseTextColor{0x1D / 255.0, 0x1D / 255.0, 0x1F / 255.0};
const QString kWhite = QStringLiteral("#FFFFFF");
const QString kBlack = QStringLiteral("#000000");
const QString kFallbackAccent = QStringLiteral("#8A6A00");
constexpr double kReadableContrast = 4.5;
// Each step goes 1/20 of the way to white, and step 20 is white itself.
constexpr int kLiftSteps = 20;

} // namespace

const QList<PaletteColor> &Palette::all()
{
    static const QList<PaletteColor> table = colors(std::begin(kPapers), std::end(kPapers));
    return table;
}

const QList<HighlightSwatch> &Palette::highlights()
{
    static const QList<HighlightSwatch> table = [] {
        QList<HighlightSwatch> list;
        for (const auto &entry : kHighlights) {
            list.append({QString::fromLatin1(entry.key), translated(entry.name), QString::fromLatin1(entry.light),
                         QString::fromLatin1(entry.dark)});
        }
        return list;
    }();
    return table;
}

const QList<GradientSwatch> &Palette::highlightGradients()
{
    static const QList<GradientSwatch> table = [] {
        QList<GradientSwatch> list;
        for (const auto &entry : kGradients) {
            list.append({QString::fromLatin1(entry.key), translated(entry.name), QString::fromLatin1(entry.from),
                         QString::fromLatin1(entry.to)});
        }
        return list;
    }();
    return table;
}

const QList<PaletteColor> &Palette::inks()
{
    static const QList<PaletteColor> table = colors(std::begin(kInks), std::end(kInks));
    return table;
}

QString Palette::hex(const QString &color)
{
    // Keys are matched first and exactly. "yellow" gives "#FFE680" from the table, " ffe680" gives
    // the same through the parser, and "Yellow" is neither, so it ends at the fallback.
    for (const auto &paper : all()) {
        if (paper.key == color) {
            return paper.hex;
        }
    }
    if (auto parsed = RGB::fromHex(color)) {
        return parsed->hex();
    }
    return kFallbackPaper;
}

QString Palette::textColor(const QString &background)
{
    const auto parsed = RGB::fromHex(background);
    if (!parsed) {
        return kWhite;
    }
    // The house text has a luminance of about 0.012, so it passes on backgrounds from a luminance
    // of about 0.23 upwards.
    if (contrastRatio(kHouseTextColor, *parsed) >= kReadableContrast) {
        return kHouseText;
    }
    const double onWhite = contrastRatio(RGB{1, 1, 1}, *parsed);
    const double onBlack = contrastRatio(RGB{0, 0, 0}, *parsed);
    // White and black tie at a background luminance of about 0.18: below that white wins, and from
    // there to 0.23 black does.
    return onWhite >= onBlack ? kWhite : kBlack;
}

QString Palette::accent(const QString &background)
{
    const auto parsed = RGB::fromHex(background);
    if (!parsed) {
        return kFallbackAccent;
    }
    const HSB hsb = parsed->hsb();
    if (textColor(background) == kHouseText) {
        // "#FFE680" has saturation 0.498 and brightness 1, which become 0.947 and 0.55, giving
        // "#8C7207". The added 0.2 tints even a grey, whose hue is 0: "#E3E3E3" gives "#7D6464".
        return RGB::fromHSB(hsb.hue, std::min(hsb.saturation * 1.5 + 0.2, 1.0), hsb.brightness * 0.55).hex();
    }
    // The cap matters for any brightness above 0.55, where the sum would pass 1.
    return RGB::fromHSB(hsb.hue, hsb.saturation * 0.6, std::min(hsb.brightness + 0.45, 1.0)).hex();
}

QList<PaletteColor> Palette::textSwatches(const QString &background)
{
    // Backgrounds that take black text get the inks too. Text that does not parse counts as white
    // here and goes on to the loop.
    if (textColor(background) != kWhite) {
        return inks();
    }
    const auto parsed = RGB::fromHex(background);
    QList<PaletteColor> swatches;
    for (const auto &paper : all()) {
        // Skips papers that are not light themselves, which leaves out graphite.
        if (textColor(paper.hex) != kHouseText) {
            continue;
        }
        // White stays as the value when the background cannot be parsed.
        PaletteColor swatch{paper.key, paper.name, kWhite};
        const auto own = RGB::fromHex(paper.hex);
        if (parsed && own) {
            // Lift the paper toward white until it reads on the background.
            for (int step = 0; step <= kLiftSteps; ++step) {
                // Without the cast the integer division would give 0 for every step but the last.
                const double t = double(step) / kLiftSteps;
                const RGB mixed{own->red + (1 - own->red) * t, own->green + (1 - own->green) * t,
                                own->blue + (1 - own->blue) * t};
                // The first step that passes wins, so the swatch keeps as much of its colour as it
                // can. On "#1E1E21" yellow passes at step 0 with a contrast of about 13 and stays
                // "#FFE680". A background that takes white text has a contrast above 4.5 with
                // white, so step 20 passes at the latest.
                if (contrastRatio(mixed, *parsed) >= kReadableContrast) {
                    swatch.hex = mixed.hex();
                    break;
                }
            }
        }
        swatches.append(swatch);
    }
    return swatches;
}

} // namespace vx
