#pragma once

#include "style/rgb.h"

#include <QString>

namespace vx {

// How opaque a glass paper's colour must be for its text to stay readable
// whatever lies behind the window: just enough that the ink reaches a contrast
// of 4.6 over a black backdrop (dark ink) or a white one (light ink).
namespace GlassTint {

enum class Backdrop { light, dark };

inline constexpr double kMinimumContrast = 4.6;

// From 0.62 to 0.99 in steps of 0.01; 1.0 when none is enough or `paperHex`
// is not a colour.
double alpha(const QString &paperHex, Backdrop backdrop);

struct Tint {
    RGB color;
    double alpha = 1;

    bool operator==(const Tint &) const = default;
};
// The paper colour ("#FFE680" when it is not one) at its `alpha`.
Tint tint(const QString &paperHex, Backdrop backdrop);

} // namespace GlassTint

// What a glass paper shows for a paper colour (a key or "#RRGGBB").
struct NoteGlassLook {
    GlassTint::Tint tint;
    // The text on the paper is dark, so the blur takes the light look.
    bool darkInk = true;
    // White at this opacity along the paper's edge.
    double hairlineOpacity = 0.28;

    static NoteGlassLook of(const QString &paperHex);

    bool operator==(const NoteGlassLook &) const = default;
};

} // namespace vx
