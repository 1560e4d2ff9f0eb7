/*
 * Computes how expanded a sticky's paper is and derives the content's opacity and the corner
 * radius from it. All functions are pure, so they can be called again on every frame of a collapse
 * or expand.
 */
#include "notewindow/note_morph.h"

#include "notewindow/sticky_geometry.h"
#include "style/appearance_preference.h"

#include <algorithm>

namespace vx {

namespace NoteMorph {

namespace {

constexpr double kFadeStart = 0.35;
constexpr double kFadeLength = 0.6;

} // namespace

double progress(double expandedPaperHeight, bool collapsed, bool morphing, double paperHeight)
{
    const double bar = StickyGeometry::kTitleBarHeight;
    // The distance the paper travels between bar and full height. With a bar of 30 and an expanded
    // height of 230 it is 200, so a live height of 130 gives 0.5.
    const double E = expandedPaperHeight - bar;
    if (E <= 0) {
        return 1;
    }
    double p = collapsed ? 0 : 1;
    // Without a measured height the end state chosen above stands.
    if (morphing && paperHeight > 0) {
        p = (paperHeight - bar) / E;
    }
    return std::clamp(p, 0.0, 1.0);
}

double contentFade(double progress)
{
    const double l = std::clamp((progress - kFadeStart) / kFadeLength, 0.0, 1.0);
    // Smoothstep: a progress of 0.65 gives l = 0.5 and a fade of 0.5, while 0.5 gives l = 0.25 and
    // a fade of about 0.16.
    return l * l * (3 - 2 * l);
}

double cornerRadius(bool deleted, bool glass, double progress)
{
    if (deleted) {
        return 20;
    }
    return glass ? 16 + 6 * progress : 10;
}

bool showsGlass(const QString &appearance, bool reduceTransparency)
{
    // An appearance string that yields no preference counts as not glass.
    const auto preference = AppearancePreference::fromRawValue(appearance);
    return preference && *preference == AppearancePreference::Glass && !reduceTransparency;
}

} // namespace NoteMorph

} // namespace vx
