/*
 * Reads a highlight's text into a kind and a value by trying the forms in turn: a plain colour,
 * then after "g:" a colour or a palette key. Text that fits no form gives none.
 */
#include "editor/pill_highlight.h"

#include "style/palette.h"
#include "style/rgb.h"

namespace vx {

namespace {

const QString kGradientPrefix = QStringLiteral("g:");

// Exactly "#" and six hexadecimal digits.
bool isHashColor(const QString &text)
{
    return text.size() == 7 && text.startsWith(QLatin1Char('#')) && RGB::fromHex(text).has_value();
}

bool isGradientKey(const QString &key)
{
    for (const GradientSwatch &swatch : Palette::highlightGradients()) {
        if (swatch.key == key) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<PillHighlight> PillHighlight::parse(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    if (isHashColor(*text)) {
        return PillHighlight(solid, text->toUpper());
    }
    if (text->startsWith(kGradientPrefix)) {
        const QString rest = text->mid(kGradientPrefix.size());
        // "g:#a1b2c3" becomes customGradient with "#A1B2C3". A key, by contrast, must match the
        // palette exactly and keeps its case.
        if (isHashColor(rest)) {
            return PillHighlight(customGradient, rest.toUpper());
        }
        if (isGradientKey(rest)) {
            return PillHighlight(gradient, rest);
        }
    }
    return std::nullopt;
}

} // namespace vx
