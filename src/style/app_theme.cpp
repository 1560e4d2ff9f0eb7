/*
 * Turns the constant colour tokens into concrete colours for one scheme and builds the two pill
 * styles from them. The results are plain copies that do not follow a later scheme change, so
 * callers resolve again when the appearance changes.
 */
#include "style/app_theme.h"

namespace vx {

QColor ColorToken::resolved(ColorScheme scheme) const
{
    const Value &value = scheme == ColorScheme::Dark ? dark : light;
    // QColor takes an opaque colour from the number and ignores its top byte; the alpha is set
    // separately. The dark selection, 0xFFFFFF with 0.12, becomes white at 12 percent.
    QColor color(QRgb(value.rgb));
    color.setAlphaF(float(value.alpha));
    return color;
}

// Copied field by field: a colour added to the struct without a line here stays an invalid QColor.
ThemeColors ThemeColors::resolved(ColorScheme s)
{
    ThemeColors c;
    c.bg = AppTheme::bg.resolved(s);
    c.bgChrome = AppTheme::bgChrome.resolved(s);
    c.surface = AppTheme::surface.resolved(s);
    c.surfaceRaised = AppTheme::surfaceRaised.resolved(s);
    c.fill = AppTheme::fill.resolved(s);
    c.fillHover = AppTheme::fillHover.resolved(s);
    c.selection = AppTheme::selection.resolved(s);
    c.hover = AppTheme::hover.resolved(s);
    c.border = AppTheme::border.resolved(s);
    c.borderStrong = AppTheme::borderStrong.resolved(s);
    c.textPrimary = AppTheme::textPrimary.resolved(s);
    c.textSecondary = AppTheme::textSecondary.resolved(s);
    c.textTertiary = AppTheme::textTertiary.resolved(s);
    c.ink = AppTheme::ink.resolved(s);
    c.onInk = AppTheme::onInk.resolved(s);
    c.danger = AppTheme::danger.resolved(s);
    c.success = AppTheme::success.resolved(s);
    c.shadow = AppTheme::shadow.resolved(s);
    c.paperShadow = AppTheme::paperShadow.resolved(s);
    c.paperEdge = AppTheme::paperEdge.resolved(s);
    c.thumb = AppTheme::thumb.resolved(s);
    c.mainChrome = AppTheme::mainChrome.resolved(s);
    c.mainPanel = AppTheme::mainPanel.resolved(s);
    c.boardCanvas = AppTheme::boardCanvas.resolved(s);
    c.cardEdge = AppTheme::cardEdge.resolved(s);
    c.cardShadow = AppTheme::cardShadow.resolved(s);
    c.activeTab = AppTheme::activeTab.resolved(s);
    c.assistant = AppTheme::assistant.resolved(s);
    return c;
}

namespace AppTheme {

namespace {

constexpr int kPillLabelSize = 13;
// A pill 100 pixels wide is drawn 97 wide while pressed.
constexpr double kPressedScale = 0.97;
constexpr int kPressAnimationMs = 120;

// Keeps the press behaviour identical for both pills; callers choose font, padding and colours.
PillStyle pill(ColorScheme scheme, FontToken font, double padding, const ColorToken &fill,
               const ColorToken &pressedFill, const ColorToken &label)
{
    PillStyle style;
    style.font = font;
    style.horizontalPadding = padding;
    style.fill = fill.resolved(scheme);
    style.pressedFill = pressedFill.resolved(scheme);
    style.label = label.resolved(scheme);
    style.pressedScale = kPressedScale;
    style.pressAnimationMs = kPressAnimationMs;
    // Moves fast at first and slows towards the end; stored as the enum's number.
    style.pressEasing = QEasingCurve::OutQuad;
    return style;
}

} // namespace

PillStyle primaryPill(ColorScheme scheme)
{
    // The same token serves as both fills, so a press shows through the scale alone.
    return pill(scheme, {kPillLabelSize, QFont::DemiBold}, 16, ink, ink, onInk);
}

PillStyle secondaryPill(ColorScheme scheme)
{
    return pill(scheme, {kPillLabelSize, QFont::Medium}, 14, fill, fillHover, textPrimary);
}

} // namespace AppTheme

} // namespace vx
