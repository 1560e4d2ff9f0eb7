/*
 * Pure calculations for the tab strip: tab widths, drop positions, tearing off, and the steps of a
 * drag. Only Drag keeps state between calls, and its end() must run before another drag begins.
 */
#include "mainwindow/tab_strip_rules.h"

#include <algorithm>
#include <cmath>

namespace vx::TabStrip {

double tabWidth(double area, qsizetype count)
{
    double width = area - kAreaReserve;
    if (count >= 2) {
        width /= static_cast<double>(count);
    }
    // The minimum wins over the space available: an area of 800 with 5 tabs leaves 764 / 5 = 152.8
    // each, which becomes 160.
    return std::min(kMaxTabWidth, std::max(kMinTabWidth, width));
}

qsizetype dropSlot(double x, double tabWidth, qsizetype count)
{
    const double pitch = tabWidth + kTabGap;
    // Written as a negated test so that a NaN pitch also ends in slot 0; the check on the slot
    // below does the same before the cast to an integer.
    if (!(pitch > 0 && count > 0)) {
        return 0;
    }
    // Adding half a tab moves the switch to the tab's middle: at width 160 the pitch is 162, so x
    // = 81 gives slot 0 and x = 82 gives slot 1.
    const double slot = std::floor((x + 0.5 * tabWidth) / pitch);
    if (!(slot > 0)) {
        return 0;
    }
    return slot >= static_cast<double>(count) ? count : static_cast<qsizetype>(slot);
}

double indicatorX(qsizetype slot, double tabWidth)
{
    return (tabWidth + kTabGap) * static_cast<double>(slot) - kTabGap;
}

bool tearsOff(const QRectF &window, const QPointF &pointer)
{
    const QRectF grown = window.adjusted(-kTearOffMargin, -kTearOffMargin, kTearOffMargin, kTearOffMargin);
    return pointer.x() < grown.left() || pointer.x() > grown.right() || pointer.y() < grown.top() ||
           pointer.y() > grown.bottom();
}

std::optional<Drag::Move> Drag::update(const QUuid &id, double translation, double width,
                                       std::optional<qsizetype> index, qsizetype count, bool *started)
{
    const bool begins = dragging != id;
    if (begins) {
        dragging = id;
    }
    if (started) {
        *started = begins;
    }
    // At width 160, a translation of 100 passes the half-tab mark of 80: the tab moves one place,
    // consumed becomes 162 and offset becomes -62, so the tab stays under the pointer although its
    // slot has shifted.
    double travel = translation - consumed;
    if (!index) {
        return std::nullopt;
    }
    const qsizetype at = *index;
    const double pitch = width + kTabGap;
    std::optional<Move> move;
    if (travel > 0.5 * width && at + 1 < count) {
        move = Move{at, at + 1};
        consumed += pitch;
        travel -= pitch;
    } else if (travel < -0.5 * width && at > 0) {
        move = Move{at, at - 1};
        consumed -= pitch;
        travel += pitch;
    }
    offset = travel;
    return move;
}

void Drag::end()
{
    dragging.reset();
    offset = 0;
    consumed = 0;
}

DoubleClick doubleClickAction(const std::optional<QString> &setting)
{
    if (setting == QStringLiteral("minimize")) {
        return DoubleClick::minimize;
    }
    if (setting == QStringLiteral("none")) {
        return DoubleClick::nothing;
    }
    return DoubleClick::zoom;
}

} // namespace vx::TabStrip
