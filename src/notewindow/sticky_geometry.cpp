/*
 * Converts between a sticky's window frame and the paper inside its margins, and derives from the
 * paper the title bar, the pill, the resize areas and the limits on size and position. The y axis
 * points up, so maxY is the top edge. In a resize, resizeEdges picks the edges under the pointer
 * and resizedPaper applies the pointer's travel to the starting paper, while resizeZones lays out
 * the matching cursor areas. Everything here is a pure function of its arguments.
 */
#include "notewindow/sticky_geometry.h"

#include <algorithm>
#include <cmath>

namespace vx::StickyGeometry {

namespace {

constexpr double kOnScreenWidth = 40;
constexpr double kOnScreenHeight = 20;
constexpr double kReachableBarHeight = 8;
constexpr double kCloseEnough = 1;

bool someFrameHolds(const Rect &rect, const QList<Rect> &visibleFrames, double width, double height)
{
    // One screen must hold the whole required overlap: 25 points of width on each of two screens
    // do not make up 40. With no screens the answer is false.
    return std::any_of(visibleFrames.begin(), visibleFrames.end(), [&](const Rect &visible) {
        const Rect overlap = visible.intersected(rect);
        return overlap.width >= width && overlap.height >= height;
    });
}

} // namespace

Rect paperOf(const Rect &f)
{
    return {f.x + kMarginLeft, f.y + kMarginBottom, f.width - kMarginLeft - kMarginRight,
            f.height - kMarginBottom - kMarginTop};
}

// Exact inverse of paperOf; the margins must be changed in both.
Rect frameOf(const Rect &p)
{
    return {p.x - kMarginLeft, p.y - kMarginBottom, p.width + kMarginLeft + kMarginRight,
            p.height + kMarginBottom + kMarginTop};
}

Rect paperInWindow(Size windowSize)
{
    return paperOf({0, 0, windowSize.width, windowSize.height});
}

Rect expandedPaper(const Rect &frame, double expandedPaperHeight)
{
    const Rect paper = paperOf(frame);
    // The top edge stays put and the height grows downwards: a top at 500 and a height of 300 give
    // a bottom at 200.
    return {paper.minX(), paper.maxY() - expandedPaperHeight, paper.width, expandedPaperHeight};
}

Rect titleBar(const Rect &paper)
{
    return {paper.minX(), paper.maxY() - kTitleBarHeight, paper.width, kTitleBarHeight};
}

Size minPaperSize(bool collapsed)
{
    return collapsed ? kMinCollapsedPaper : kMinPaper;
}

Size minWindowSize(bool collapsed)
{
    const Size paper = minPaperSize(collapsed);
    return {paper.width + kMarginLeft + kMarginRight, paper.height + kMarginBottom + kMarginTop};
}

Rect pillPaper(const Rect &paper)
{
    // Centred across the paper and resting on its bottom edge.
    return {paper.midX() - kPillPaper.width / 2, paper.minY(), kPillPaper.width, kPillPaper.height};
}

Size pillWindowSize()
{
    return frameOf({0, 0, kPillPaper.width, kPillPaper.height}).size();
}

std::optional<WindowSnap::Edges> resizeEdges(Point p, const Rect &P, bool collapsed)
{
    using namespace WindowSnap;
    // A collapsed paper resizes only sideways, from strips outside its edges; points on the paper
    // itself give nothing.
    if (collapsed) {
        if (p.y < P.minY() || p.y > P.maxY()) {
            return std::nullopt;
        }
        if (P.minX() - kResizeBand <= p.x && p.x < P.minX()) {
            return left;
        }
        if (P.maxX() < p.x && p.x <= P.maxX() + kResizeBand) {
            return right;
        }
        return std::nullopt;
    }
    // The title bar wins over the resize band where they overlap, so a press there is never a
    // resize.
    if (!P.grown(kResizeBand).contains(p) || titleBar(P).contains(p)) {
        return std::nullopt;
    }
    Edges edges = 0;
    // One edge per axis, left before right and bottom before top; an edge from each axis together
    // makes a corner.
    if (std::abs(p.x - P.minX()) <= kResizeBand) {
        edges |= left;
    } else if (std::abs(p.x - P.maxX()) <= kResizeBand) {
        edges |= right;
    }
    if (std::abs(p.y - P.minY()) <= kResizeBand) {
        edges |= bottom;
    } else if (std::abs(p.y - P.maxY()) <= kResizeBand) {
        edges |= top;
    }
    return edges ? std::optional<Edges>(edges) : std::nullopt;
}

QList<ResizeZone> resizeZones(const Rect &P, bool collapsed)
{
    const double b = kResizeBand;
    if (collapsed) {
        return {{{P.minX() - b, P.minY(), b, P.height}, cursorLeft}, {{P.maxX(), P.minY(), b, P.height}, cursorRight}};
    }
    // The zones meet without overlapping. Below the title bar the side zones reach one band into
    // the paper; beside and above it they stay outside, leaving the bar free.
    const Rect E = P.grown(b);
    const double T = P.maxY() - kTitleBarHeight;
    const double corner = 2 * b;
    const double beside = kTitleBarHeight - b; // 26: from the bar's bottom to the paper's top edge band
    return {
        {{E.minX(), E.minY() + corner, corner, T - E.minY() - corner}, cursorLeft},
        {{E.minX(), T, b, beside}, cursorLeft},
        {{E.maxX() - corner, E.minY() + corner, corner, T - E.minY() - corner}, cursorRight},
        {{P.maxX(), T, b, beside}, cursorRight},
        {{E.minX() + corner, E.minY(), E.width - 2 * corner, corner}, cursorBottom},
        {{E.minX() + b, P.maxY(), E.width - corner, b}, cursorTop},
        {{E.minX(), E.minY(), corner, corner}, cursorBottom + cursorLeft},
        {{E.maxX() - corner, E.minY(), corner, corner}, cursorBottom + cursorRight},
        {{E.minX(), P.maxY() - b, b, corner}, cursorTop + cursorLeft},
        {{P.maxX(), P.maxY() - b, b, corner}, cursorTop + cursorRight},
    };
}

Rect resizedPaper(const Rect &S, WindowSnap::Edges edges, double dx, double dy, bool collapsed)
{
    using namespace WindowSnap;
    const Size min = minPaperSize(collapsed);
    double minX = S.minX();
    double maxX = S.maxX();
    double minY = S.minY();
    double maxY = S.maxY();
    if (edges & left) {
        // The opposite edge stays fixed and the dragged one stops at the minimum. Were that 200, a
        // paper from 0 to 300 with its left edge dragged by 150 would stop at 100.
        minX = std::min(S.maxX() - min.width, S.minX() + dx);
    }
    if (edges & right) {
        // Uses minX as already moved, so the width holds even when both sides are given.
        maxX = std::max(S.maxX() + dx, minX + min.width);
    }
    if (edges & bottom) {
        minY = std::min(S.maxY() - min.height, S.minY() + dy);
    }
    if (edges & top) {
        maxY = std::max(S.maxY() + dy, minY + min.height);
    }
    return Rect::spanning(minX, minY, maxX, maxY);
}

bool isOnScreen(const Rect &rect, const QList<Rect> &visibleFrames)
{
    return someFrameHolds(rect, visibleFrames, kOnScreenWidth, kOnScreenHeight);
}

bool close(const Rect &a, const Rect &b)
{
    // Differences must be under one point in every field; exactly 1 is not close.
    return std::abs(a.x - b.x) < kCloseEnough && std::abs(a.y - b.y) < kCloseEnough &&
           std::abs(a.width - b.width) < kCloseEnough && std::abs(a.height - b.height) < kCloseEnough;
}

bool barIsReachable(const Rect &frame, const QList<Rect> &visibleFrames)
{
    // Takes the window frame and strips the margins first, since only the bar itself counts: 40
    // points across and 8 high must lie on one screen.
    return someFrameHolds(titleBar(paperOf(frame)), visibleFrames, kOnScreenWidth, kReachableBarHeight);
}

} // namespace vx::StickyGeometry
