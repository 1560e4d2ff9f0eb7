#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace vx {

// The geometry and the drag rules of the main window's tab strip, apart from
// any view so that they can be checked case by case.
namespace TabStrip {

inline constexpr double kHeight = 40;
inline constexpr double kTabHeight = 28;
// Between two tabs, and after the last one before the new-tab button.
inline constexpr double kTabGap = 2;
inline constexpr double kMinTabWidth = 160;
inline constexpr double kMaxTabWidth = 240;
// What the tab area keeps beside the tabs (the new-tab button and its gaps).
inline constexpr double kAreaReserve = 36;
// How far outside the window a released tab must be to leave it.
inline constexpr double kTearOffMargin = 8;
// The gap of the drop indicator, and its size.
inline constexpr double kIndicatorWidth = 2;
inline constexpr double kIndicatorHeight = 22;

// The width every tab gets in a tab area `area` wide holding `count` tabs:
// what the area leaves, shared, held between 160 and 240.
double tabWidth(double area, qsizetype count);

// The gap an item dropped at `x` (from the area's leading edge) goes into:
// 0 before the first tab, `count` after the last; the nearest gap wins.
qsizetype dropSlot(double x, double tabWidth, qsizetype count);

// Where the indicator of a drop slot stands: in the 2-point gap before that tab.
double indicatorX(qsizetype slot, double tabWidth);

// Whether a tab released at `pointer` (screen coordinates) leaves a window
// whose frame is `window`: only beyond the margin on any side.
bool tearsOff(const QRectF &window, const QPointF &pointer);

// A tab being dragged along the strip. Idle: no tab, offset and consumed 0.
struct Drag {
    std::optional<QUuid> dragging;
    // Where the dragged tab is drawn, relative to its slot.
    double offset = 0;
    // The part of the pointer's travel already turned into moves.
    double consumed = 0;

    // A move of the dragged tab from one index to another.
    using Move = std::pair<qsizetype, qsizetype>;

    // One change of the drag of tab `id`, `translation` from where it began,
    // tabs `width` wide; `index` is the tab's place among `count` tabs (none
    // when it is gone). Returns the move to make, at most one per change: a
    // tab passes its neighbour once more than half a tab past it, strictly.
    // Sets `started` when this change began the drag (the tab is then
    // selected first).
    std::optional<Move> update(const QUuid &id, double translation, double width, std::optional<qsizetype> index,
                               qsizetype count, bool *started = nullptr);
    // The drag is over: back to idle.
    void end();
};

// What a double click on the strip's empty parts does.
enum class DoubleClick { zoom, minimize, nothing };

// The desktop's setting for a double click on a title bar (the values of
// the desktop's window preferences: "toggle-maximize", "minimize", "none",
// ...); none, or anything else, zooms.
DoubleClick doubleClickAction(const std::optional<QString> &setting);

} // namespace TabStrip

} // namespace vx
