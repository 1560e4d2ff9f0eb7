#pragma once

#include <QString>

#include <optional>

namespace vx {

// Hue, saturation and brightness, each from 0 to 1.
struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

// A colour as three channels, each nominally from 0 to 1. Colours travel
// through the application as "#RRGGBB" text; this is where they are parsed,
// converted and written back.
struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;

    // "#RRGGBB" or "RRGGBB" in either case, with spaces and tabs around it
    // ignored; anything else gives none.
    static std::optional<RGB> fromHex(const QString &text);
    // Hue 1 is the same as hue 0; saturation 0 gives grey of brightness b.
    static RGB fromHSB(double h, double s, double b);

    HSB hsb() const;
    // Relative luminance (WCAG 2.0).
    double luminance() const;
    // "#RRGGBB" with upper-case digits; channels are clamped to 0...1.
    QString hex() const;

    bool operator==(const RGB &) const = default;
};

// (L1 + 0.05) / (L2 + 0.05) with L1 the larger luminance: from 1 to 21.
double contrastRatio(const RGB &a, const RGB &b);

} // namespace vx
