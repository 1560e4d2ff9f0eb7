/*
 * Holds the edited colour as hue, saturation and brightness rather than as a hex, so the hue
 * survives while the colour is grey or black. Every edit passes through assign, which signals only
 * a real difference, and then changed, which calls onChange regardless. Slider and area edits do
 * not settle, so the view must call settle when a drag ends; pick and nudge settle on their own.
 */
#include "formatting/color_picker_model.h"

#include "formatting/hex_input.h"
#include "style/rgb.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

double unit(double value)
{
    // Clamping does not remove NaN, so callers test for finite values first.
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

ColorPickerModel::ColorPickerModel(const QString &hex, QObject *parent) : QObject(parent), m_color(kDefaultColor)
{
    if (const auto normalized = HexInput::normalize(hex)) {
        if (const auto rgb = RGB::fromHex(*normalized)) {
            const HSB hsb = rgb->hsb();
            m_color = {hsb.hue, hsb.saturation, hsb.brightness};
        }
    }
    // The starting colour counts as settled, so closing an untouched picker reports nothing. When
    // the hex could not be read, that colour is kDefaultColor.
    m_settledHex = this->hex();
}

QString ColorPickerModel::hexOf(const HSBColor &color)
{
    // The stored hue may be exactly 1, at the end of the bar, and wraps only here: 1 becomes 0 and
    // gives the same hex as hue 0.
    const double wrapped = std::fmod(color.hue, 1.0);
    return RGB::fromHSB(wrapped, color.saturation, color.brightness).hex();
}

QString ColorPickerModel::hex() const
{
    return hexOf(m_color);
}

QColor ColorPickerModel::hueColor() const
{
    return QColor(hexOf({m_color.hue, 1, 1}));
}

QString ColorPickerModel::areaValue() const
{
    return QCoreApplication::translate("ColorPicker", "Saturação %1%, brilho %2%")
        .arg(static_cast<int>(m_color.saturation * 100))
        .arg(static_cast<int>(m_color.brightness * 100));
}

QString ColorPickerModel::hueValue() const
{
    return QStringLiteral("%1°").arg(static_cast<int>(m_color.hue * 360));
}

void ColorPickerModel::assign(const HSBColor &color)
{
    if (color != m_color) {
        m_color = color;
        emit colorChanged();
    }
}

void ColorPickerModel::changed()
{
    if (onChange) {
        onChange(hex());
    }
}

void ColorPickerModel::setHue(double hue)
{
    if (!std::isfinite(hue)) {
        return;
    }
    assign({unit(hue), m_color.saturation, m_color.brightness});
    changed();
}

void ColorPickerModel::setSaturation(double saturation, double brightness)
{
    if (!std::isfinite(saturation) || !std::isfinite(brightness)) {
        return;
    }
    assign({m_color.hue, unit(saturation), unit(brightness)});
    changed();
}

void ColorPickerModel::dragArea(double x, double y, double w, double h)
{
    // Written as a negation so that a NaN size is refused too.
    if (!(w > 0) || !(h > 0)) {
        return;
    }
    // In an area of 200 × 100, a drag at (50, 25) gives saturation 0.25 and brightness 0.75.
    // Points outside the area are clamped by setSaturation.
    setSaturation(x / w, 1 - y / h);
}

void ColorPickerModel::dragHue(double x, double w)
{
    if (!(w > 0)) {
        return;
    }
    setHue(x / w);
}

void ColorPickerModel::pick(const QString &text)
{
    const auto normalized = HexInput::normalize(text);
    const auto rgb = normalized ? RGB::fromHex(*normalized) : std::nullopt;
    if (!rgb) {
        return;
    }
    const HSB hsb = rgb->hsb();
    // A grey, white or black has no hue of its own: the one chosen stays.
    const double hue = hsb.saturation == 0 || hsb.brightness == 0 ? m_color.hue : hsb.hue;
    assign({hue, hsb.saturation, hsb.brightness});
    changed();
    settle();
}

void ColorPickerModel::nudge(Direction direction, bool large)
{
    const double step = large ? kLargeStep : kStep;
    HSBColor next = m_color;
    switch (direction) {
    case Direction::up:
        next.brightness = std::min(next.brightness + step, 1.0);
        break;
    case Direction::down:
        next.brightness = std::max(next.brightness - step, 0.0);
        break;
    case Direction::left:
        // Adding 1 keeps the argument of fmod from going negative: 0.05 less a large step of 0.1
        // becomes 0.95, not -0.05. Brightness stops at its ends, while hue goes round.
        next.hue = std::fmod(next.hue - step + 1, 1.0);
        break;
    case Direction::right:
        next.hue = std::fmod(next.hue + step, 1.0);
        break;
    }
    assign(next);
    changed();
    settle();
}

void ColorPickerModel::settle()
{
    const QString now = hex();
    if (now == m_settledHex) {
        return;
    }
    // Stored before the callback runs, so a settle called from within it finds nothing new and
    // returns.
    m_settledHex = now;
    if (onSettle) {
        onSettle(now);
    }
}

QStringList ColorPickerModel::shownRecents(const QStringList &recents) const
{
    return recents.mid(0, kShownRecents);
}

} // namespace vx
