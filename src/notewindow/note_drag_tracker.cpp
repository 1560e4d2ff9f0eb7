/*
 * Moves a sticky window along with the pointer during one drag and finds the project it is dropped
 * on. Each move() derives the frame from the drag's start, snaps it if asked, hands it to `apply`
 * and then updates the hovered project; finish() hides the guides, looks up the drop and clears
 * the hover. The callbacks can be replaced or left empty, so each is tested before it is called.
 */
#include "notewindow/note_drag_tracker.h"

#include "notewindow/sticky_geometry.h"

namespace vx {

NoteDragTracker::NoteDragTracker(std::shared_ptr<StickyWindowPort> window, Point mouse, const Rect &frame,
                                 QList<Rect> targets, DragFeedback feedback)
    : m_window(std::move(window)), m_startMouse(mouse), m_startFrame(frame), m_targets(std::move(targets)),
      m_feedback(std::move(feedback))
{
    // Held weakly, so a copy of either callback does not keep the window alive. With a null or
    // destroyed window, `apply` does nothing and `screen` answers none.
    const std::weak_ptr<StickyWindowPort> weak = m_window;
    apply = [weak](const Rect &to) {
        if (const auto window = weak.lock()) {
            const Rect now = window->frame();
            window->setFrameFollowingUser({to.x, to.y, now.width, now.height});
        }
    };
    screen = [weak]() -> std::optional<Rect> {
        const auto window = weak.lock();
        return window ? window->screenVisibleFrame() : std::nullopt;
    };
}

void NoteDragTracker::move(Point mouse, bool snapping, bool filing)
{
    // Measured from the drag's start, not the last step, so snaps do not add up: with a start x of
    // 40 and the pointer now 30 to the right, the unsnapped x is 70 wherever the last step put the
    // window.
    Rect frame = m_startFrame.moved(mouse.x - m_startMouse.x, mouse.y - m_startMouse.y);
    if (snapping) {
        const Rect paper = StickyGeometry::paperOf(frame);
        const std::optional<Rect> visible = screen ? screen() : std::nullopt;
        const WindowSnap::Result result = WindowSnap::snap(paper, m_targets, visible, WindowSnap::kThreshold);
        // One tap when an axis locks onto a new line; none while it stays
        // locked, none when a snap lets go.
        const bool newX = result.x && result.x != m_lastSnapX;
        const bool newY = result.y && result.y != m_lastSnapY;
        if ((newX || newY) && m_feedback.tap) {
            m_feedback.tap();
        }
        // Stored even when empty, so locking onto the same line again after a release counts as
        // new.
        m_lastSnapX = result.x;
        m_lastSnapY = result.y;
        frame = StickyGeometry::frameOf({result.origin.x, result.origin.y, paper.width, paper.height});
        showGuides(result.guides);
    } else {
        showGuides({});
    }
    if (apply) {
        apply(frame);
    }
    hover(filing && dropTarget ? dropTarget(mouse) : std::nullopt);
}

QCoro::Task<std::optional<DropTarget>> NoteDragTracker::finish(Point mouse, bool filing)
{
    // Hidden before the lookup, which may suspend, so no guide stays on screen during the wait.
    showGuides({});
    std::optional<DropTarget> target;
    if (filing) {
        if (finalTarget) {
            target = co_await finalTarget(mouse);
        } else if (dropTarget) {
            target = dropTarget(mouse);
        }
    }
    // The hover lasts until the lookup has answered. The tracker must still exist when the
    // coroutine resumes here.
    hover(std::nullopt);
    co_return target;
}

void NoteDragTracker::hover(const std::optional<DropTarget> &target)
{
    if (target == m_hovered) {
        return;
    }
    // Stored before the call, so hovered() already gives the new value inside onHover.
    m_hovered = target;
    if (onHover) {
        onHover(m_hovered);
    }
}

void NoteDragTracker::showGuides(const QList<Guide> &guides) const
{
    if (m_feedback.guides) {
        m_feedback.guides(guides);
    }
}

} // namespace vx
