#pragma once

#include "platform/geometry.h"
#include "service/note.h"

#include <QList>

#include <optional>

namespace vx::placement {

constexpr double kDefaultSide = 260;
constexpr double kMinWidth = 180;
constexpr double kMinHeight = 120;
constexpr double kCascadeStep = 24;
constexpr double kCollapsedHeight = 32;
// A torn-off paper's top edge lies this far above the pointer.
constexpr double kTearOffLift = 16;
constexpr Rect kFallbackArea{0, 0, 1440, 900};

// The paper of the next sticky without a usable saved place: centred on
// `area` (the fallback area without one), then 24 pt right and down for each
// open sticky, starting again at the centre once the paper would pass the
// area's bottom or right edge.
Rect cascade(std::optional<Rect> area, int openWindows);

// The saved paper of a note, its size raised to the minimum; none when the
// layout lacks a position or the paper lies on no screen.
std::optional<Rect> savedPaper(const Note &note, const QList<Rect> &visibleFrames);

// Halves away from zero, as the pointer maths wants.
double roundPoint(double value);

// Where a sticky's paper goes when it is torn off under `pointer`: centred on
// it with its top edge 16 pt above. `shownHeight` is what shows (32 when
// collapsed).
Point tearOffOrigin(Point pointer, double width, double shownHeight);

// The paper a note without a window is torn off with, and the layout stored
// for it (the full paper, open).
struct TearOff {
    Rect paper;
    Layout layout;
};
TearOff tearOffNew(const Note &note, Point pointer);

// The rectangle a closed sticky stores: its expanded paper, or, given the
// paper as it shows now, that paper's top edge and width with the expanded
// height.
Rect closedPaper(const Rect &expanded, std::optional<Rect> shown);

// Most recent first: viewed time, else content time; ties by the greater id.
bool moreRecent(const Note &a, const Note &b);

} // namespace vx::placement
