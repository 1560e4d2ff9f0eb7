#pragma once

#include "notewindow/drop_targets.h"
#include "platform/geometry.h"
#include "notewindow/sticky_window_port.h"
#include "notewindow/window_snap.h"

#include <QList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// What a drag shows besides the window: the alignment guides (an empty list
// hides them) and a feedback tap when the paper locks onto a new line.
struct DragFeedback {
    std::function<void(const QList<Guide> &guides)> guides;
    std::function<void()> tap;
};

// Follows one drag of one sticky window: the window moves by the pointer's
// displacement since the drag began, its paper snaps to the other stickies and
// to the screen with guides, and, while filing is allowed, the project under
// the pointer is looked up. One tracker per drag. Screen points, y up.
class NoteDragTracker {
public:
    using Lookup = std::function<std::optional<DropTarget>(Point mouse)>;
    using FinalLookup = std::function<QCoro::Task<std::optional<DropTarget>>(Point mouse)>;

    // A drag of `window` that began with the pointer at `mouse` and the window
    // at `frame`, snapping against the papers `targets`. Without a window the
    // creator sets `apply` and `screen` itself.
    NoteDragTracker(std::shared_ptr<StickyWindowPort> window, Point mouse, const Rect &frame, QList<Rect> targets,
                    DragFeedback feedback);

    // Where a step puts the window. By default only the window's origin
    // follows: it keeps whatever size it has.
    std::function<void(const Rect &frame)> apply;
    // The visible frame the paper snaps to: by default that of the window's
    // screen (or the main screen); none without screens.
    std::function<std::optional<Rect>()> screen;
    // The project under the pointer while moving; by default none.
    Lookup dropTarget;
    // The project at the drop, possibly after a short wait; absent by default.
    FinalLookup finalTarget;
    // Told whenever the hovered project changes.
    std::function<void(const std::optional<DropTarget> &target)> onHover;

    void move(Point mouse, bool snapping, bool filing);
    // Ends the drag at `mouse` and answers the project to file into, if any.
    QCoro::Task<std::optional<DropTarget>> finish(Point mouse, bool filing);
    // Records a new hovered project and reports it, only when it changed.
    void hover(const std::optional<DropTarget> &target);

    const std::shared_ptr<StickyWindowPort> &window() const { return m_window; }
    Point startMouse() const { return m_startMouse; }
    Rect startFrame() const { return m_startFrame; }
    std::optional<DropTarget> hovered() const { return m_hovered; }

private:
    void showGuides(const QList<Guide> &guides) const;

    std::shared_ptr<StickyWindowPort> m_window;
    Point m_startMouse;
    Rect m_startFrame;
    QList<Rect> m_targets;
    DragFeedback m_feedback;
    std::optional<double> m_lastSnapX;
    std::optional<double> m_lastSnapY;
    std::optional<DropTarget> m_hovered;
};

} // namespace vx
