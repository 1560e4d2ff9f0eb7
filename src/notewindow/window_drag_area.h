#pragma once

#include "notewindow/note_drag_tracker.h"

#include <functional>
#include <memory>

namespace vx {

// The surface behind a sticky's title bar that turns a pointer drag into a
// move of the frameless window (snapping, guides, filing into a project) and
// a double click into the bar's double-click action. Screen points, y up.
class WindowDragArea {
public:
    WindowDragArea(std::weak_ptr<StickyWindowPort> window, DragFeedback feedback);

    std::function<void()> onDoubleClick;
    // The papers to snap to, asked at the start of every drag.
    std::function<QList<Rect>()> snapTargets;
    // Lets the owner ready the project look-up of a starting drag.
    std::function<void(NoteDragTracker &tracker)> filing;
    // A drop onto a project: the target and the window's frame when the drag began.
    std::function<void(const DropTarget &target, const Rect &origin)> onFile;
    // Every release on the bar, drag or not; always before onFile.
    std::function<void()> onDragEnd;

    // `clicks` counts the presses of a multiple click (2 for a double click).
    void pointerDown(int clicks, Point mouse);
    // `command` is the key that moves freely and never files (Ctrl here).
    void pointerDragged(Point mouse, bool command);
    void pointerUp(Point mouse, bool command);

    bool isDragging() const { return m_tracker != nullptr; }

private:
    static QCoro::Task<> finishDrag(std::shared_ptr<NoteDragTracker> tracker, Point mouse, bool command,
                                    std::function<void()> onDragEnd,
                                    std::function<void(const DropTarget &, const Rect &)> onFile);

    std::weak_ptr<StickyWindowPort> m_window;
    DragFeedback m_feedback;
    std::shared_ptr<NoteDragTracker> m_tracker;
};

} // namespace vx
