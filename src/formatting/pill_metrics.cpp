/*
 * Computes the formatting pill's geometry from constants, before anything is drawn. A width picks
 * a tier, the tier picks a list of slots, and the total size is summed from that same list, so the
 * tier choice and the bar cannot disagree about what fits. Sub-pills get a grid from subLayout
 * first and their outer size from subSize after. The placement code then turns an anchor, such a
 * size and the bounds into a position.
 */
#include "formatting/pill_metrics.h"

#include <algorithm>

namespace vx {

namespace PillMetrics {

namespace {

using K = PillSlot::Kind;

PillSlot mark(MarkButton button)
{
    return PillSlot::markOf(button);
}

PillSlot slot(K kind)
{
    return PillSlot::of(kind);
}

// The highlight sub-pill's cells: none, seven colours, own colour, six
// gradients and own gradient.
constexpr int kHighlightCells = 16;

} // namespace

double cellWidth(PillTier tier)
{
    switch (tier) {
    case PillTier::wide:
        return 30;
    case PillTier::medium:
        return 25;
    case PillTier::narrow:
        break;
    }
    return 23;
}

// The lists are built on first use and live as long as the program, so the returned reference
// stays valid. Adding a slot to the wide or medium list also moves the width at which tierFor
// admits that tier.
const QList<PillSlot> &barSlots(PillTier tier)
{
    static const QList<PillSlot> kWide{
        slot(K::highlight), slot(K::textColor),  slot(K::divider),        mark(MarkButton::bold),
        mark(MarkButton::italic), mark(MarkButton::underline), mark(MarkButton::strike), mark(MarkButton::code),
        mark(MarkButton::link),   slot(K::divider),      slot(K::at),             slot(K::divider),
        slot(K::inserts),         slot(K::divider),      slot(K::checklist),      slot(K::block)};
    static const QList<PillSlot> kMedium{
        slot(K::highlight),       slot(K::textColor),     slot(K::divider),   mark(MarkButton::bold),
        mark(MarkButton::italic), mark(MarkButton::underline), mark(MarkButton::strike), slot(K::divider),
        slot(K::at),              slot(K::insertMenu),    slot(K::divider),   slot(K::block)};
    static const QList<PillSlot> kNarrow{slot(K::highlight),       slot(K::textColor),     slot(K::divider),
                                         mark(MarkButton::bold),   mark(MarkButton::italic), slot(K::divider),
                                         slot(K::block),           slot(K::moreMenu)};
    switch (tier) {
    case PillTier::wide:
        return kWide;
    case PillTier::medium:
        return kMedium;
    case PillTier::narrow:
        break;
    }
    return kNarrow;
}

QSizeF size(PillTier tier)
{
    // Inserts counts as two cells and a divider as none. Wide has 13 cells, 13 × 30 + 8 + 11 =
    // 409; medium has 9, 9 × 25 + 19 = 244; narrow has 6, 6 × 23 + 19 = 157.
    int cells = 0;
    bool highlight = false;
    for (const PillSlot &each : barSlots(tier)) {
        if (each.kind == K::divider) {
            continue;
        }
        cells += each.kind == K::inserts ? 2 : 1;
        highlight = highlight || each.kind == K::highlight;
    }
    const double width = 2 * kPadding + cells * cellWidth(tier) + (highlight ? kHighlightExtra : 0);
    return {width, kBarHeight};
}

PillTier tierFor(double width)
{
    if (size(PillTier::wide).width() <= width) {
        return PillTier::wide;
    }
    if (size(PillTier::medium).width() <= width) {
        return PillTier::medium;
    }
    return PillTier::narrow;
}

SubLayout subLayout(PillSub sub, double available)
{
    // Each threshold is the width the admitted grid needs: cols × 26 + 8.
    const auto fits = [available](int cols) { return available >= cols * kSubCell + 2 * kPadding; };
    switch (sub) {
    case PillSub::color:
        return {7, 1, 0, fits(7) ? kSubCell : kSmallSubCell};
    case PillSub::highlight: {
        // 424 points admit 16 columns and 242 admit 9. Below that it stays at 6, whose cells
        // shrink to 22 under 164 points.
        const int cols = fits(16) ? 16 : fits(9) ? 9 : 6;
        // Rounds up so that a partly filled last row counts: 16 columns give 1 row, 9 give 24 / 9
        // = 2 and 6 give 21 / 6 = 3.
        const int rows = (kHighlightCells + cols - 1) / cols;
        return {cols, rows, 0, fits(6) ? kSubCell : kSmallSubCell};
    }
    case PillSub::block:
        return fits(9) ? SubLayout{9, 2, 0, kSubCell} : SubLayout{5, 4, 0, kSubCell};
    case PillSub::insert:
        return {4, 1, 0, kSubCell};
    case PillSub::more:
        break;
    }
    return {4, 2, 0, kSubCell};
}

QSizeF subSize(const SubLayout &layout)
{
    return {layout.cols * layout.cell + 2 * kPadding, layout.rows * layout.cell + 2 * kPadding};
}

} // namespace PillMetrics

namespace PillPlacement {

Result place(const QRectF &anchor, const QSizeF &size, const QRectF &bounds)
{
    const double height = size.height();
    double y = anchor.top() - kGap - height;
    bool below = false;
    // With the bounds starting at 0, a height of 36 and an anchor from 30 to 50, above would be 30
    // - 8 - 36 = -14, so the pill goes below, at 58.
    if (y < bounds.top()) {
        y = anchor.bottom() + kGap;
        below = true;
        if (y + height > bounds.bottom()) {
            // Neither side fits: the side with more room, above on a tie.
            below = (bounds.bottom() - anchor.bottom()) > (anchor.top() - bounds.top());
            y = below ? bounds.bottom() - height : bounds.top();
            // The top is applied last, so a pill taller than the bounds keeps its top edge inside
            // and runs over the bottom.
            y = std::max(std::min(y, bounds.bottom() - height), bounds.top());
        }
    }
    double x = anchor.center().x() - size.width() / 2;
    // The left edge wins in the same way when the pill is wider than the bounds.
    x = std::max(std::min(x, bounds.right() - size.width()), bounds.left());
    return {{x, y}, below};
}

} // namespace PillPlacement

} // namespace vx
