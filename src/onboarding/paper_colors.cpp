/*
 * Turns palette keys or hex text into QColor for QML. Palette works in hex text, so paper(), ink()
 * and accent() first resolve the key there and then pass through hex(), which supplies the
 * fallback colour.
 */
#include "onboarding/paper_colors.h"

#include "style/palette.h"
#include "style/rgb.h"

namespace vx {

QColor PaperColors::hex(const QString &text)
{
    const auto rgb = RGB::fromHex(text);
    return rgb ? QColor::fromRgbF(float(rgb->red), float(rgb->green), float(rgb->blue))
               : QColor::fromRgbF(1.0f, 0.9f, 0.5f);
}

QColor PaperColors::paper(const QString &color)
{
    return hex(Palette::hex(color));
}

QColor PaperColors::ink(const QString &color)
{
    return hex(Palette::textColor(Palette::hex(color)));
}

QColor PaperColors::accent(const QString &color)
{
    return hex(Palette::accent(Palette::hex(color)));
}

} // namespace vx
