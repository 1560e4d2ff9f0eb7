/*
 * Works out where a sticky's paper goes when it opens, is torn off or closes, and which of two
 * notes is more recent. The functions are plain arithmetic on the values passed in and keep no
 * state. The y axis points up, so a paper's origin is its bottom edge, and holding a top edge in
 * place means subtracting the height from it.
 */
#include "desk/sticky_placement.h"

#include "notewindow/sticky_geometry.h"

#include <algorithm>
#include <cmath>

namespace vx::placement {

Rect cascade(std::optional<Rect> area, int openWindows)
{
    const Rect a = area.value_or(kFallbackArea);
    const double cx = a.x + a.width / 2;
    const double cy = a.y + a.height / 2;
    const double half = kDefaultSide / 2;
    const double room = std::min((cy - half - a.minY()) / kCascadeStep, (a.maxX() - cx - half) / kCascadeStep);
    // On the fallback area the room is min(320 / 24, 590 / 24) = 13.3, so 13 places are used and
    // the fourteenth sticky is back at the centre. The lower bound of 1 keeps the modulo from
    // dividing by zero on a small area.
    const int steps = std::max(1, static_cast<int>(std::floor(room)));
    const int k = std::max(0, openWindows) % steps;
    return {cx - half + kCascadeStep * k, cy - half - kCascadeStep * k, kDefaultSide, kDefaultSide};
}

std::optional<Rect> savedPaper(const Note &note, const QList<Rect> &visibleFrames)
{
    if (!note.layout || !note.layout->x || !note.layout->y) {
        return std::nullopt;
    }
    const Layout &layout = *note.layout;
    const Rect paper{*layout.x, *layout.y, std::max(kMinWidth, layout.w.value_or(kDefaultSide)),
                     std::max(kMinHeight, layout.h.value_or(kDefaultSide))};
    if (!StickyGeometry::isOnScreen(paper, visibleFrames)) {
        return std::nullopt;
    }
    return paper;
}

double roundPoint(double value)
{
    return std::round(value);
}

Point tearOffOrigin(Point pointer, double width, double shownHeight)
{
    return {roundPoint(pointer.x - width / 2), roundPoint(pointer.y + kTearOffLift - shownHeight)};
}

TearOff tearOffNew(const Note &note, Point pointer)
{
    Layout layout;
    layout.noteId = note.id;
    double width = kDefaultSide;
    double full = kDefaultSide;
    bool collapsed = false;
    if (note.layout) {
        layout = *note.layout;
        width = std::max(kMinWidth, layout.w.value_or(kDefaultSide));
        full = layout.h ? std::max(kMinHeight, *layout.h) : kDefaultSide;
        collapsed = layout.collapsed;
    }
    const double shown = collapsed ? kCollapsedHeight : full;
    const Point origin = tearOffOrigin(pointer, width, shown);
    const double top = origin.y + shown;
    layout.x = origin.x;
    // For a collapsed note of default size and a pointer at (500, 400), the 32 pt strip starts at
    // y 384 and its top is 416; the full paper is stored from y 156, under the same top edge.
    layout.y = top - full;
    layout.w = width;
    layout.h = full;
    layout.open = true;
    return {{origin.x, origin.y, width, shown}, layout};
}

Rect closedPaper(const Rect &expanded, std::optional<Rect> shown)
{
    if (!shown) {
        return expanded;
    }
    return {shown->minX(), shown->maxY() - expanded.height, shown->width, expanded.height};
}

bool moreRecent(const Note &a, const Note &b)
{
    const qint64 ra = a.viewedAt.value_or(a.contentUpdatedAt);
    const qint64 rb = b.viewedAt.value_or(b.contentUpdatedAt);
    if (ra != rb) {
        return ra > rb;
    }
    return a.id > b.id;
}

} // namespace vx::placement
