/*
 * Turns presses, moves and releases into one drag at a time, held as a tracker between pointer
 * down and pointer up. A press makes the tracker from the window's current frame, moves feed it,
 * and the release hands it to a coroutine that waits for the drop's answer. A double click drops
 * the tracker instead.
 */
#include "notewindow/window_drag_area.h"

#include "platform/spawn.h"

#include <QLoggingCategory>

namespace vx {

namespace {
Q_LOGGING_CATEGORY(lcDrag, "dev.tarno.vellumix.drag")
}

WindowDragArea::WindowDragArea(std::weak_ptr<StickyWindowPort> window, DragFeedback feedback)
    : m_window(std::move(window)), m_feedback(std::move(feedback))
{
}

void WindowDragArea::pointerDown(int clicks, Point mouse)
{
    if (clicks == 2) {
        // The second press of a double click may already have begun a drag;
        // a double click moves nothing.
        m_tracker.reset();
        if (onDoubleClick) {
            onDoubleClick();
        }
        return;
    }
    const auto window = m_window.lock();
    if (!window) {
        return;
    }
    const QList<Rect> targets = snapTargets ? snapTargets() : QList<Rect>{};
    auto tracker = std::make_shared<NoteDragTracker>(window, mouse, window->frame(), targets, m_feedback);
    if (filing) {
        filing(*tracker);
    }
    m_tracker = std::move(tracker);
}

void WindowDragArea::pointerDragged(Point mouse, bool command)
{
    if (m_tracker) {
        // The key is read afresh at each move, so pressing or releasing it during a drag takes
        // effect with the next move.
        m_tracker->move(mouse, !command, !command);
    }
}

void WindowDragArea::pointerUp(Point mouse, bool command)
{
    // Emptied first, so isDragging() is already false when the callbacks run. After a double
    // click, or a press that found the window gone, there may be no tracker, and the release still
    // reports its end.
    std::shared_ptr<NoteDragTracker> tracker = std::exchange(m_tracker, nullptr);
    if (m_feedback.guides) {
        m_feedback.guides({});
    }
    if (!tracker) {
        if (onDragEnd) {
            onDragEnd();
        }
        return;
    }
    // The callbacks are copied: the drop may be answered after this area and
    // its window have gone.
    spawn(lcDrag(), "fim do arraste",
          [tracker = std::move(tracker), mouse, command, end = onDragEnd, file = onFile]() mutable {
              return finishDrag(std::move(tracker), mouse, command, std::move(end), std::move(file));
          });
}

QCoro::Task<> WindowDragArea::finishDrag(std::shared_ptr<NoteDragTracker> tracker, Point mouse, bool command,
                                         std::function<void()> onDragEnd,
                                         std::function<void(const DropTarget &, const Rect &)> onFile)
{
    const std::optional<DropTarget> target = co_await tracker->finish(mouse, !command);
    if (onDragEnd) {
        onDragEnd();
    }
    // Without a target the drag was only a move, and its end is all that is reported.
    if (target && onFile) {
        onFile(*target, tracker->startFrame());
    }
}

} // namespace vx
