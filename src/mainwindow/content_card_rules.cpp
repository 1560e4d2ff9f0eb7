/*
 * Pure functions that work out the content card's margins, colours, top inset and line and column
 * widths from plain values, keeping no state.
 */
#include "mainwindow/content_card_rules.h"

#include "style/palette.h"
#include "style/rgb.h"

#include <algorithm>

namespace vx::ContentCard {

QColor fallbackPaper()
{
    return QColor::fromRgbF(1.0f, 0.9f, 0.5f);
}

QMarginsF padding(bool sidebarShown, bool activityShown)
{
    return {sidebarShown ? kGutterBeside : kGutterAlone, 0, activityShown ? kGutterBeside : kGutterAlone, kBottom};
}

QColor paperColor(const QString &hex)
{
    const auto rgb = RGB::fromHex(hex);
    if (!rgb) {
        return fallbackPaper();
    }
    return QColor::fromRgbF(static_cast<float>(rgb->red), static_cast<float>(rgb->green), static_cast<float>(rgb->blue));
}

bool darkPaper(const QString &hex)
{
    // Compares text, so it relies on the palette writing white in exactly this upper-case form.
    return Palette::textColor(hex) == QStringLiteral("#FFFFFF");
}

double contentInset(const std::optional<TabItem> &item, bool projectUnavailable)
{
    if (!item) {
        return kTopInset;
    }
    switch (item->kind) {
    case TabItem::Kind::sticky:
        return 0;
    case TabItem::Kind::project:
        return projectUnavailable ? kTopInset : 0;
    case TabItem::Kind::board:
        return kTopInset;
    }
    return kTopInset;
}

double edgeWidth(double devicePixelRatio)
{
    // A ratio of 2 gives 0.5; ratios below 1 count as 1, which also keeps zero out of the
    // division.
    return 1.0 / std::max(devicePixelRatio, 1.0);
}

double dragWidth(double start, double translation, double minimum, double maximum)
{
    // With a range of 150 to 400, a start of 200 and a travel of -80 give 120, held at 150.
    return std::min(std::max(start + translation, minimum), maximum);
}

} // namespace vx::ContentCard
