#pragma once

#include "desk/desk_platform.h"
#include "notewindow/sticky_window.h"
#include "library/tab_item.h"
#include "notewindow/note_drag_tracker.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

// What a row's tear-off stands on; screen points, y up.
struct TearOffPorts {
    Clock *clock = nullptr;
    // The pointer, its button, Ctrl (a torn-off sticky then moves without
    // snapping), the main screen and activation.
    DeskPlatform *platform = nullptr;
    // The frame of the window holding the row.
    std::function<std::optional<Rect>()> sourceWindow;
    std::function<std::optional<QString>(const TabItem &item)> looseNote;
    // The window manager: brings a sticky under the pointer, finds its window,
    // and the papers it snaps to.
    std::function<StickyWindow *(const QString &noteId, Point at)> tearOff;
    std::function<StickyWindow *(const QString &noteId)> window;
    std::function<QList<Rect>(const QString &excluding)> paperFrames;
    // The image that stands for the dragged item, at a frame; hidden again.
    std::function<void(const QImage &image, const Rect &frame)> showDragImage;
    std::function<void()> hideDragImage;
    // The window's own drop places, while the drag has not torn anything
    // off: the drag is over a point (none: it left them), and it ended at a
    // point with its data; whether a place took it.
    std::function<void(std::optional<Point> at, const QList<std::pair<QString, QByteArray>> &data)> hover;
    std::function<bool(Point at, const QList<std::pair<QString, QByteArray>> &data)> drop;
    DragFeedback feedback;
};

// Turns a press on a list row (a sticky, a project or a board) into a click
// or a drag of the item. Once the pointer leaves the row's window with a
// sticky (or a project's own sticky), the sticky tears off: its floating
// window comes under the pointer and follows it, snapping to the others,
// until the button goes up, and then becomes the key window. The drag is our
// own: the pointer is read on the clock while the button is held.
class TearOffView {
public:
    // How far the pointer moves before a press becomes a drag.
    static constexpr double kDragThreshold = 4;
    static constexpr Millis kPollInterval{16};
    // The drag image hangs 18 pt left of the pointer, its top 12 pt above it.
    static constexpr double kImageLeft = 18;
    static constexpr double kImageAbove = 12;

    explicit TearOffView(TearOffPorts ports);
    ~TearOffView();
    TearOffView(const TearOffView &) = delete;
    TearOffView &operator=(const TearOffView &) = delete;

    std::optional<TabItem> item;
    std::function<void(Qt::KeyboardModifiers modifiers)> onClick;
    std::function<std::optional<QImage>()> preview;

    // Only the left button: a right click goes to the row below (its menu).
    static bool takesPress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The drag's data: the note type for a sticky or a board, the item type always.
    static QList<std::pair<QString, QByteArray>> dragData(const TabItem &item);

    void pressed(Point at, Qt::KeyboardModifiers modifiers);
    void moved(Point at);
    void released();

    bool isDragging() const { return m_dragging; }
    bool isTornOff() const { return m_tracker != nullptr; }
    // The data of the drag under way, for the application's own drop areas.
    const QList<std::pair<QString, QByteArray>> &payload() const { return m_payload; }

private:
    void beginDrag(Point at);
    void poll();
    void sessionMoved(Point at);
    void tearOff(Point at);
    void sessionEnded();
    void stopPolling();

    TearOffPorts m_ports;
    std::optional<Point> m_pressedAt;
    Qt::KeyboardModifiers m_pressFlags;
    bool m_dragging = false;
    QImage m_image;
    std::optional<Point> m_lastPointer;
    QList<std::pair<QString, QByteArray>> m_payload;
    std::unique_ptr<NoteDragTracker> m_tracker;
    std::optional<QString> m_torn;
    int m_pollTimer = 0;
};

} // namespace vx
