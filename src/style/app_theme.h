#pragma once

#include "style/desktop_color_scheme.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>
#include <QEasingCurve>
#include <QFont>
#include <QMetaType>

namespace vx {

// A colour with one value for the light and one for the dark appearance.
// Each value is a 24-bit sRGB number (0xRRGGBB) and an alpha.
struct ColorToken {
    struct Value {
        quint32 rgb;
        double alpha;
    };
    Value light;
    Value dark;

    // The dark value in a dark appearance, the light value otherwise.
    QColor resolved(ColorScheme scheme) const;
};

// A text style of the desktop's own font family. Sizes are logical pixels
// (what the views lay out in), weights QFont::Weight values.
struct FontToken {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int pixelSize MEMBER pixelSize CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
public:
    int pixelSize = 0;
    int weight = QFont::Normal;

    bool operator==(const FontToken &) const = default;
};

// Every colour token resolved for one appearance, for views to bind to.
struct ThemeColors {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor bg MEMBER bg CONSTANT)
    Q_PROPERTY(QColor bgChrome MEMBER bgChrome CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor surfaceRaised MEMBER surfaceRaised CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor fillHover MEMBER fillHover CONSTANT)
    Q_PROPERTY(QColor selection MEMBER selection CONSTANT)
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor borderStrong MEMBER borderStrong CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor onInk MEMBER onInk CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor paperShadow MEMBER paperShadow CONSTANT)
    Q_PROPERTY(QColor paperEdge MEMBER paperEdge CONSTANT)
    Q_PROPERTY(QColor thumb MEMBER thumb CONSTANT)
    Q_PROPERTY(QColor mainChrome MEMBER mainChrome CONSTANT)
    Q_PROPERTY(QColor mainPanel MEMBER mainPanel CONSTANT)
    Q_PROPERTY(QColor boardCanvas MEMBER boardCanvas CONSTANT)
    Q_PROPERTY(QColor cardEdge MEMBER cardEdge CONSTANT)
    Q_PROPERTY(QColor cardShadow MEMBER cardShadow CONSTANT)
    Q_PROPERTY(QColor activeTab MEMBER activeTab CONSTANT)
    Q_PROPERTY(QColor assistant MEMBER assistant CONSTANT)
public:
    QColor bg, bgChrome, surface, surfaceRaised, fill, fillHover, selection, hover, border, borderStrong,
        textPrimary, textSecondary, textTertiary, ink, onInk, danger, success, shadow, paperShadow, paperEdge,
        thumb, mainChrome, mainPanel, boardCanvas, cardEdge, cardShadow, activeTab, assistant;

    static ThemeColors resolved(ColorScheme scheme);
};

// A pill-shaped button resolved for one appearance. The height is given by
// each use; the width follows the label. Pressing scales the button about its
// centre and, where the two fills differ, swaps the fill.
struct PillStyle {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(vx::FontToken font MEMBER font CONSTANT)
    Q_PROPERTY(double horizontalPadding MEMBER horizontalPadding CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor pressedFill MEMBER pressedFill CONSTANT)
    Q_PROPERTY(QColor label MEMBER label CONSTANT)
    Q_PROPERTY(double pressedScale MEMBER pressedScale CONSTANT)
    Q_PROPERTY(int pressAnimationMs MEMBER pressAnimationMs CONSTANT)
    Q_PROPERTY(int pressEasing MEMBER pressEasing CONSTANT)
public:
    FontToken font;
    double horizontalPadding = 0;
    QColor fill;
    QColor pressedFill;
    QColor label;
    double pressedScale = 1;
    int pressAnimationMs = 0;
    // A QEasingCurve::Type (the same numbers as QML's Easing types).
    int pressEasing = QEasingCurve::Linear;

    Q_INVOKABLE QColor fillFor(bool pressed) const { return pressed ? pressedFill : fill; }
    Q_INVOKABLE double scaleFor(bool pressed) const { return pressed ? pressedScale : 1.0; }
};

// The shared look of the native views: colour tokens, title fonts and pill
// buttons. Constants, resolved against an appearance when drawn.
namespace AppTheme {

inline constexpr ColorToken bg{{0xFFFFFF, 1}, {0x000000, 1}};
inline constexpr ColorToken bgChrome{{0xF7F7F8, 1}, {0x0B0B0C, 1}};
inline constexpr ColorToken surface{{0xFFFFFF, 1}, {0x141416, 1}};
inline constexpr ColorToken surfaceRaised{{0xFFFFFF, 1}, {0x1C1C1F, 1}};
inline constexpr ColorToken fill{{0xF2F2F3, 1}, {0x1F1F22, 1}};
inline constexpr ColorToken fillHover{{0xEAEAEC, 1}, {0x2A2A2E, 1}};
inline constexpr ColorToken selection{{0x000000, 0.06}, {0xFFFFFF, 0.12}};
inline constexpr ColorToken hover{{0x000000, 0.04}, {0xFFFFFF, 0.06}};
inline constexpr ColorToken border{{0xE7E7E9, 1}, {0xFFFFFF, 0.1}};
inline constexpr ColorToken borderStrong{{0xD4D4D8, 1}, {0xFFFFFF, 0.18}};
inline constexpr ColorToken textPrimary{{0x0A0A0B, 1}, {0xF5F5F7, 1}};
inline constexpr ColorToken textSecondary{{0x5F5F66, 1}, {0xA1A1A8, 1}};
inline constexpr ColorToken textTertiary{{0x8E8E95, 1}, {0x6C6C73, 1}};
inline constexpr ColorToken ink{{0x0A0A0B, 1}, {0xF5F5F7, 1}};
inline constexpr ColorToken onInk{{0xFFFFFF, 1}, {0x0A0A0B, 1}};
inline constexpr ColorToken danger{{0xC4231B, 1}, {0xFF5A4F, 1}};
inline constexpr ColorToken success{{0x1E7A3C, 1}, {0x4CC777, 1}};
inline constexpr ColorToken shadow{{0x000000, 0.08}, {0x000000, 0.5}};
inline constexpr ColorToken paperShadow{{0x000000, 0.18}, {0x000000, 0.5}};
inline constexpr ColorToken paperEdge{{0x000000, 0.06}, {0x000000, 0}};
inline constexpr ColorToken thumb{{0xFFFFFF, 1}, {0xFFFFFF, 0.14}};
inline constexpr ColorToken mainChrome{{0xEDEDEF, 1}, {0x18181B, 1}};
inline constexpr ColorToken mainPanel{{0xFFFFFF, 1}, {0x0F0F11, 1}};
inline constexpr ColorToken boardCanvas{{0xF5F5F5, 1}, {0x141416, 1}};
inline constexpr ColorToken cardEdge{{0x000000, 0.08}, {0xFFFFFF, 0.08}};
inline constexpr ColorToken cardShadow{{0x000000, 0.07}, {0x000000, 0.35}};
inline constexpr ColorToken activeTab{{0xFFFFFF, 1}, {0xFFFFFF, 0.1}};
// The assistant's own mark, the same in both appearances.
inline constexpr ColorToken assistant{{0xD97757, 1}, {0xD97757, 1}};

inline constexpr FontToken title{17, QFont::DemiBold};
inline constexpr FontToken headline{15, QFont::DemiBold};

// Label on `ink`; pressing only shrinks it.
PillStyle primaryPill(ColorScheme scheme);
// Label on `fill`, `fillHover` while pressed.
PillStyle secondaryPill(ColorScheme scheme);

} // namespace AppTheme

} // namespace vx
