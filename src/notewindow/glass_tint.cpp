/*
 * Finds the lowest opacity at which paper blended over a backdrop still contrasts enough with its
 * ink. NoteGlassLook::of picks the backdrop from the ink, tint() settles the paper colour, and
 * alpha() tries opacities upwards, returning the first that passes.
 */
#include "notewindow/glass_tint.h"

#include "style/palette.h"

namespace vx {

namespace GlassTint {

namespace {

constexpr double kFirstAlpha = 0.62;
constexpr double kAlphaStep = 0.01;
const QString kFallbackPaper = QStringLiteral("#FFE680");
const QString kWhite = QStringLiteral("#FFFFFF");

// Through 8-bit text and back, as the colour is drawn.
std::optional<RGB> quantised(const RGB &color)
{
    // A full channel at 0.62 over black becomes 0.62, held as 158 of 255; contrast is judged on
    // that step.
    return RGB::fromHex(color.hex());
}

} // namespace

double alpha(const QString &paperHex, Backdrop backdrop)
{
    const auto paper = RGB::fromHex(paperHex);
    if (!paper) {
        return 1.0;
    }
    const auto ink = RGB::fromHex(Palette::textColor(paper->hex()));
    const double behind = backdrop == Backdrop::light ? 1.0 : 0.0;
    // Accumulated step by step, as the boundary cases were worked out, not
    // computed as first + i × step.
    for (double a = kFirstAlpha; a < 1.0; a += kAlphaStep) {
        const RGB mixed{a * paper->red + (1 - a) * behind, a * paper->green + (1 - a) * behind,
                        a * paper->blue + (1 - a) * behind};
        const auto shown = quantised(mixed);
        if (!ink || !shown) {
            continue;
        }
        if (contrastRatio(*ink, *shown) >= kMinimumContrast) {
            return a;
        }
    }
    return 1.0;
}

Tint tint(const QString &paperHex, Backdrop backdrop)
{
    // value_or evaluates its argument even for valid paper, so kFallbackPaper must stay parsable.
    const RGB paper = RGB::fromHex(paperHex).value_or(*RGB::fromHex(kFallbackPaper));
    // Passes the settled paper, since unparsable text would give 1.0 instead of the fallback's own
    // opacity.
    return {paper, alpha(paper.hex(), backdrop)};
}

} // namespace GlassTint

NoteGlassLook NoteGlassLook::of(const QString &paperHex)
{
    const bool whiteInk = Palette::textColor(paperHex) == GlassTint::kWhite;
    const auto ink = RGB::fromHex(Palette::textColor(Palette::hex(paperHex)));
    // Light ink is tested over white, its hardest case; ink that does not parse counts as dark.
    const auto backdrop = ink && ink->luminance() >= 0.5 ? GlassTint::Backdrop::light : GlassTint::Backdrop::dark;
    return {GlassTint::tint(paperHex, backdrop), !whiteInk, whiteInk ? 0.12 : 0.28};
}

} // namespace vx
