#pragma once

#include "service/layout.h"
#include "service/note.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

// The rules by which the window manager keeps sticky windows in step with the
// notes store, apart from the windows themselves: which window to open,
// apply or close, in what order, and where a paper lies. Coordinates are
// screen points with the origin at the bottom left of the primary screen and
// y upwards.
namespace vx::window_rules {

// A rectangle in screen coordinates: (x, y) is its bottom-left corner.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const ScreenRect &) const = default;
};

inline constexpr double kDefaultPaper = 260;
inline constexpr double kMinPaperWidth = 180;
inline constexpr double kMinPaperHeight = 120;
inline constexpr double kCascadeStep = 24;
inline constexpr double kCollapsedHeight = 32;
// The area the cascade uses when there is no screen at all.
inline constexpr ScreenRect kFallbackArea{0, 0, 1440, 900};
// A paper is on screen when it overlaps a screen's visible area this much.
inline constexpr double kOnScreenWidth = 40;
inline constexpr double kOnScreenHeight = 20;
// The transparent margins of a sticky window around its paper.
inline constexpr double kMarginLeft = 16;
inline constexpr double kMarginRight = 16;
inline constexpr double kMarginTop = 10;
inline constexpr double kMarginBottom = 24;
// A torn-off paper's top edge lies this far above the pointer.
inline constexpr double kTearOffLift = 16;

// Whole points, halves away from zero.
double roundPoint(double value);

bool isOnScreen(const ScreenRect &paper, const QList<ScreenRect> &visibleFrames);

// Where the next new sticky goes: centred on `area` (the fallback without
// one), each further open window 24 pt right and down, starting over after as
// many steps as fit.
ScreenRect cascade(const std::optional<ScreenRect> &area, int openWindows);

// The paper of a sticky from its stored layout, sizes raised to the minimum;
// the cascade when the layout has no position or lies off every screen.
ScreenRect paper(const std::optional<Layout> &layout, const QList<ScreenRect> &visibleFrames,
                 const std::optional<ScreenRect> &area, int openWindows);

// Tear-off of a sticky whose window exists: the paper the window moves to,
// centred under the pointer with its top edge above it.
ScreenRect tearOffPaper(const ScreenRect &windowFrame, QPointF pointer);

// Tear-off of a sticky without a window: the paper to show and the layout to
// store (open, with the full height).
struct TearOff {
    ScreenRect paper;
    Layout layout;
};
TearOff tearOffNew(const QString &noteId, const std::optional<Layout> &layout, QPointF pointer);

// The rectangle a closed sticky's layout keeps: the given paper's top edge
// and width with the expanded height, or the expanded paper itself.
ScreenRect closedPaper(const ScreenRect &expanded, const std::optional<ScreenRect> &paper);

// What one reconciliation does with one note of the store.
enum class Action {
    none,      // a board, or a note without a window that is not wanted
    keep,      // the window is a delete pill: left alone
    apply,     // the open window follows the note
    fade,      // the window closes with a fade
    crumple,   // the window closes with the crumple
    open,      // a window is to open
    wait,      // the note keeps waiting behind a front window
};
struct NoteOnScreen {
    bool board = false;
    bool deleting = false;
    // The layout's `open`, or true without a layout.
    bool layoutOpen = true;
    enum class Window { none, open, pill } window = Window::none;
    bool waiting = false;
    bool hinted = false;
};
Action reconcile(const NoteOnScreen &note);

// The order in which stickies found together open: the hinted ones first, in
// the order found, then the others by recency (viewed, else changed), most
// recent first, ties by the greater id.
struct OpeningOrder {
    QList<Note> requested;
    QList<Note> others;
};
OpeningOrder openingOrder(const QList<Note> &notes, const std::function<bool(const QString &)> &hinted);

} // namespace vx::window_rules
