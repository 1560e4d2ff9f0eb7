/*
 * Pure geometry and decisions for sticky windows: nothing here keeps state or touches a window. A
 * stored layout goes through paper, which falls back to cascade when isOnScreen refuses it; the
 * two tear-off functions place a paper by the pointer instead. Since y grows upwards and a
 * rectangle starts at its bottom, keeping a top edge fixed means recomputing y from maxY.
 * reconcile picks the action for one note, and openingOrder ranks the notes that open together.
 */
#include "application/window_rules.h"

#include <algorithm>
#include <cmath>

namespace vx::window_rules {

double roundPoint(double value)
{
    return std::round(value);
}

bool isOnScreen(const ScreenRect &paper, const QList<ScreenRect> &visibleFrames)
{
    // The overlap must be large enough within a single frame; parts on two screens are not added
    // up. Rectangles that lie apart give a negative extent and fail.
    return std::any_of(visibleFrames.begin(), visibleFrames.end(), [&](const ScreenRect &frame) {
        const double width = std::min(paper.maxX(), frame.maxX()) - std::max(paper.x, frame.x);
        const double height = std::min(paper.maxY(), frame.maxY()) - std::max(paper.y, frame.y);
        return width >= kOnScreenWidth && height >= kOnScreenHeight;
    });
}

ScreenRect cascade(const std::optional<ScreenRect> &area, int openWindows)
{
    const ScreenRect frame = area.value_or(kFallbackArea);
    const double half = kDefaultPaper / 2;
    const double cx = frame.x + frame.width / 2;
    const double cy = frame.y + frame.height / 2;
    // Counts the steps that fit before the paper passes the bottom or right edge. In the fallback
    // area these are 320 / 24 = 13.3 and 590 / 24 = 24.6, so 13 positions: windows 0 to 12 go from
    // (590, 320) to (878, 32), and the next starts over.
    const double room = std::min((cy - half - frame.y) / kCascadeStep, (frame.maxX() - cx - half) / kCascadeStep);
    // At least one step, or the modulo below would divide by zero on a small area.
    const int steps = std::max(1, static_cast<int>(std::floor(room)));
    const int k = std::max(0, openWindows) % steps;
    return {cx - half + kCascadeStep * k, cy - half - kCascadeStep * k, kDefaultPaper, kDefaultPaper};
}

ScreenRect paper(const std::optional<Layout> &layout, const QList<ScreenRect> &visibleFrames,
                 const std::optional<ScreenRect> &area, int openWindows)
{
    if (layout && layout->x && layout->y) {
        // Sizes are raised before the screen test, so the test sees the rectangle that would
        // really be used.
        const ScreenRect saved{*layout->x, *layout->y, std::max(kMinPaperWidth, layout->w.value_or(kDefaultPaper)),
                               std::max(kMinPaperHeight, layout->h.value_or(kDefaultPaper))};
        if (isOnScreen(saved, visibleFrames)) {
            return saved;
        }
    }
    return cascade(area, openWindows);
}

ScreenRect tearOffPaper(const ScreenRect &windowFrame, QPointF pointer)
{
    const double width = windowFrame.width - kMarginLeft - kMarginRight;
    const double height = windowFrame.height - kMarginTop - kMarginBottom;
    return {roundPoint(pointer.x() - width / 2), roundPoint(pointer.y() + kTearOffLift - height), width, height};
}

TearOff tearOffNew(const QString &noteId, const std::optional<Layout> &layout, QPointF pointer)
{
    double width = kDefaultPaper;
    double fullHeight = kDefaultPaper;
    double shownHeight = kDefaultPaper;
    if (layout) {
        width = std::max(kMinPaperWidth, layout->w.value_or(kDefaultPaper));
        fullHeight = layout->h ? std::max(kMinPaperHeight, *layout->h) : kDefaultPaper;
        // A collapsed sticky shows only its strip, while the stored layout keeps the full height.
        shownHeight = layout->collapsed ? kCollapsedHeight : fullHeight;
    }
    const ScreenRect shown{roundPoint(pointer.x() - width / 2), roundPoint(pointer.y() + kTearOffLift - shownHeight),
                           width, shownHeight};
    Layout stored = layout.value_or(Layout{});
    if (!layout) {
        stored.noteId = noteId;
    }
    stored.x = shown.x;
    // Both rectangles share the top edge. With the pointer at y 400, a collapsed paper is shown
    // from 384 to 416, and a full height of 260 is stored with y 156.
    stored.y = shown.maxY() - fullHeight;
    stored.w = width;
    stored.h = fullHeight;
    stored.open = true;
    return {shown, stored};
}

ScreenRect closedPaper(const ScreenRect &expanded, const std::optional<ScreenRect> &paper)
{
    if (!paper) {
        return expanded;
    }
    return {paper->x, paper->maxY() - expanded.height, paper->width, expanded.height};
}

Action reconcile(const NoteOnScreen &note)
{
    if (note.board) {
        return Action::none;
    }
    const bool wanted = !note.deleting && note.layoutOpen;
    switch (note.window) {
    // Checked before `wanted`, so a pill stays even though its note is being deleted.
    case NoteOnScreen::Window::pill:
        return Action::keep;
    case NoteOnScreen::Window::open:
        if (wanted) {
            return Action::apply;
        }
        return note.deleting ? Action::crumple : Action::fade;
    case NoteOnScreen::Window::none:
        break;
    }
    if (!wanted) {
        return Action::none;
    }
    return note.waiting && !note.hinted ? Action::wait : Action::open;
}

OpeningOrder openingOrder(const QList<Note> &notes, const std::function<bool(const QString &)> &hinted)
{
    OpeningOrder order;
    for (const Note &note : notes) {
        (hinted(note.id) ? order.requested : order.others).append(note);
    }
    const auto recency = [](const Note &note) { return note.viewedAt.value_or(note.contentUpdatedAt); };
    std::stable_sort(order.others.begin(), order.others.end(), [&](const Note &a, const Note &b) {
        if (recency(a) != recency(b)) {
            return recency(a) > recency(b);
        }
        // The id settles equal times, so the order does not depend on how the store lists the
        // notes.
        return a.id > b.id;
    });
    return order;
}

} // namespace vx::window_rules
