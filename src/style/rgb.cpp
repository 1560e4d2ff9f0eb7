/*
 * Turns hex text into floating-point channels and back, and derives hue, saturation, brightness
 * and contrast from them. Range checks sit at the two ends: fromHex() rejects malformed text and
 * hex() clamps, while the conversions between them take channels as they come.
 */
#include "style/rgb.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Spaces and tabs only: a line break is part of the text and makes it invalid.
QStringView trimSpacesAndTabs(QStringView text)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.mid(1);
    }
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

// Rounds to nearest, so a byte n parsed as n / 255.0 comes back as n.
int channelByte(double c)
{
    // `!(c > 0)` also sends a NaN to 0 rather than into an undefined conversion.
    if (!(c > 0)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(c, 1.0) * 255));
}

double linearised(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

std::optional<RGB> RGB::fromHex(const QString &text)
{
    QStringView digits = trimSpacesAndTabs(text);
    if (digits.startsWith(u'#')) {
        digits = digits.mid(1);
    }
    // The digit check is needed as well as the length: toUInt() in base 16 would accept the six
    // characters of "0x12AB".
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), isHexDigit)) {
        return std::nullopt;
    }
    const uint v = digits.toUInt(nullptr, 16);
    return RGB{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

RGB RGB::fromHSB(double h, double s, double b)
{
    // Kept in floating point so that an out-of-range hue cannot overflow an
    // integer; fmod truncates like integer remainder (negative for negative i).
    const double i = std::trunc(h * 6);
    const double f = h * 6 - i;
    const double p = b * (1 - s);
    const double q = b * (1 - s * f);
    const double t = b * (1 - s * (1 - f));
    // Hue 1 gives i = 6, which folds to sector 0 and so to the same red as hue 0. Hue 0.5 gives
    // sector 3 with f = 0, so full saturation and brightness yield cyan.
    const double sector = std::fmod(i, 6);
    if (sector == 0) {
        return {b, t, p};
    }
    if (sector == 1) {
        return {q, b, p};
    }
    if (sector == 2) {
        return {p, b, t};
    }
    if (sector == 3) {
        return {p, q, b};
    }
    if (sector == 4) {
        return {t, p, b};
    }
    return {b, p, q};
}

HSB RGB::hsb() const
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double d = max - min;
    double hue = 0;
    // A grey has no spread to divide by and keeps hue 0.
    if (d != 0) {
        if (max == red) {
            hue = std::fmod((green - blue) / d, 6);
        } else if (max == green) {
            hue = (blue - red) / d + 2;
        } else {
            hue = (red - green) / d + 4;
        }
        hue /= 6;
        // Reds that lean to blue come out negative: "#FFB8D1" gives (184 - 209) / 71 / 6 = -0.059,
        // which wraps to 0.941.
        if (hue < 0) {
            hue += 1;
        }
    }
    return {hue, max == 0 ? 0 : d / max, max};
}

double RGB::luminance() const
{
    return 0.2126 * linearised(red) + 0.7152 * linearised(green) + 0.0722 * linearised(blue);
}

QString RGB::hex() const
{
    return QString::asprintf("#%02X%02X%02X", channelByte(red), channelByte(green), channelByte(blue));
}

// The order of the arguments does not matter, and the 0.05 keeps the divisor above zero for black.
double contrastRatio(const RGB &a, const RGB &b)
{
    const double la = a.luminance();
    const double lb = b.luminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace vx
