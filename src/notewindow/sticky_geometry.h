#pragma once

#include "platform/geometry.h"
#include "notewindow/window_snap.h"

#include <QList>

#include <optional>

namespace vx {

// A sticky window is a transparent window a little larger than its paper; the
// margins hold the shadow. Everything here is in points, y up.
namespace StickyGeometry {

inline constexpr double kMarginLeft = 16;
inline constexpr double kMarginRight = 16;
inline constexpr double kMarginBottom = 24;
inline constexpr double kMarginTop = 10;
inline constexpr double kTitleBarHeight = 32;
inline constexpr Size kMinPaper{180, 120};
inline constexpr Size kMinCollapsedPaper{180, kTitleBarHeight};
// The undo pill a deleted sticky shrinks into.
inline constexpr Size kPillPaper{220, 40};
// How far outside (and inside) the paper a resize press reaches.
inline constexpr double kResizeBand = 6;

Rect paperOf(const Rect &frame);
Rect frameOf(const Rect &paper);
// The paper inside a window `windowSize`, in the window's own coordinates.
Rect paperInWindow(Size windowSize);
// The paper of `frame` at the expanded height: same top edge, so the same
// whether the sticky is collapsed or not.
Rect expandedPaper(const Rect &frame, double expandedPaperHeight);
// The top 32 pt of a paper.
Rect titleBar(const Rect &paper);

Size minPaperSize(bool collapsed);
Size minWindowSize(bool collapsed);

// The pill's paper: centred on `paper`'s horizontal centre, resting on its
// bottom edge.
Rect pillPaper(const Rect &paper);
// The pill's window (its paper with the margins), also the window's minimum
// size while it is a pill.
Size pillWindowSize();

// The paper edges a press at `p` would drag, or none; `p` and `paper` in the
// window's own coordinates (y up).
std::optional<WindowSnap::Edges> resizeEdges(Point p, const Rect &paper, bool collapsed);

// Where each resize cursor shows. The positions are the edges' bits as the
// cursor names them: top 1, left 2, bottom 4, right 8, sums for corners.
struct ResizeZone {
    Rect rect;
    int position = 0;

    bool operator==(const ResizeZone &) const = default;
};
enum CursorPosition : int { cursorTop = 1, cursorLeft = 2, cursorBottom = 4, cursorRight = 8 };
QList<ResizeZone> resizeZones(const Rect &paper, bool collapsed);

// The paper a resize drag gives before snapping: `start` with the moved edges
// following the pointer's move (dx, dy) since the drag began, never below the
// minimum size, the opposite edges never moving.
Rect resizedPaper(const Rect &start, WindowSnap::Edges edges, double dx, double dy, bool collapsed);

// At least 40 × 20 pt of `rect` lies on some visible frame.
bool isOnScreen(const Rect &rect, const QList<Rect> &visibleFrames);
// Origin and size each differ by less than 1 pt.
bool close(const Rect &a, const Rect &b);
// At least 40 × 8 pt of the title bar of the window frame lies on some visible frame.
bool barIsReachable(const Rect &frame, const QList<Rect> &visibleFrames);

} // namespace StickyGeometry

} // namespace vx
