/*
 * Carries one press on a list row through to a click, a drop of the item's data, or a sticky
 * window torn off and led by the pointer. A press becomes a drag after a short distance; from then
 * on a one-shot timer, armed again after each reading, follows the pointer and button. While
 * m_tracker is null the drag is an image with data; once it is set, the tracker moves a real
 * window. Both ways end in sessionEnded().
 */
#include "desk/tear_off_view.h"

#include "desk/sticky_placement.h"
#include "notewindow/sticky_geometry.h"

#include <cmath>

namespace vx {

TearOffView::TearOffView(TearOffPorts ports) : m_ports(std::move(ports)) {}

// The pending timer callback holds a bare pointer to this object, so it is cancelled first; a drag
// cut short here would otherwise leave its image on the screen.
TearOffView::~TearOffView()
{
    stopPolling();
    if (m_dragging && m_ports.hideDragImage) {
        m_ports.hideDragImage();
    }
}

bool TearOffView::takesPress(Qt::MouseButton button, Qt::KeyboardModifiers)
{
    // Ctrl is this desktop's Command key: a Ctrl-click is a click with its
    // modifiers, and the row's menu comes with the right button alone.
    return button == Qt::LeftButton;
}

QList<std::pair<QString, QByteArray>> TearOffView::dragData(const TabItem &item)
{
    QList<std::pair<QString, QByteArray>> data;
    if (item.kind != TabItem::Kind::project) {
        data.append({QString::fromLatin1(kNoteDragType), item.id.toUtf8()});
    }
    data.append({QString::fromLatin1(kItemDragType), item.dragString().toUtf8()});
    return data;
}

void TearOffView::pressed(Point at, Qt::KeyboardModifiers modifiers)
{
    if (m_dragging) {
        return;
    }
    m_pressedAt = at;
    m_pressFlags = modifiers;
}

void TearOffView::moved(Point at)
{
    if (!m_pressedAt) {
        return;
    }
    if (std::hypot(at.x - m_pressedAt->x, at.y - m_pressedAt->y) >= kDragThreshold) {
        // From a press at (100, 100), a move to (102, 103) is 3.6 away and stays a click, while
        // (103, 103) is 4.2 away and starts the drag. Clearing the press first keeps the later
        // release from counting as a click, even when there is no item to drag.
        m_pressedAt.reset();
        beginDrag(at);
    }
}

void TearOffView::released()
{
    if (m_pressedAt) {
        m_pressedAt.reset();
        if (onClick) {
            // The click carries the modifiers held at the press, not those at the release.
            onClick(m_pressFlags);
        }
        return;
    }
    if (m_dragging) {
        sessionEnded();
    }
}

void TearOffView::beginDrag(Point at)
{
    if (!item) {
        return;
    }
    m_payload = dragData(*item);
    const std::optional<QImage> image = preview ? preview() : std::nullopt;
    m_image = image && !image->isNull() ? *image : QImage();
    m_dragging = true;
    m_lastPointer = at;
    if (!m_image.isNull() && m_ports.showDragImage) {
        m_ports.showDragImage(m_image, {at.x - kImageLeft, at.y + kImageAbove - m_image.height(),
                                        double(m_image.width()), double(m_image.height())});
    }
    // Handled at once, since the pointer may already be outside the window and tear the sticky
    // off. The callbacks run here may also end the drag, hence the second look at m_dragging
    // before the timer is armed.
    sessionMoved(at);
    if (m_dragging && m_ports.clock) {
        m_pollTimer = m_ports.clock->schedule(kPollInterval, [this] { poll(); });
    }
}

void TearOffView::poll()
{
    // The timer has fired, so its id is spent and must not reach unschedule().
    m_pollTimer = 0;
    if (!m_dragging) {
        return;
    }
    // A release outside our windows may bring no event, so the button itself is read. If the event
    // does come later, released() finds no drag and does nothing.
    if (!m_ports.platform->mouseButtonDown()) {
        sessionEnded();
        return;
    }
    const Point at = m_ports.platform->mouseLocation();
    if (at != m_lastPointer) {
        m_lastPointer = at;
        sessionMoved(at);
    }
    if (m_dragging && m_ports.clock) {
        m_pollTimer = m_ports.clock->schedule(kPollInterval, [this] { poll(); });
    }
}

void TearOffView::sessionMoved(Point at)
{
    if (m_tracker) {
        const bool snapping = !m_ports.platform->commandHeld();
        m_tracker->move(at, snapping, false);
        return;
    }
    if (!m_image.isNull() && m_ports.showDragImage) {
        m_ports.showDragImage(m_image, {at.x - kImageLeft, at.y + kImageAbove - m_image.height(),
                                        double(m_image.width()), double(m_image.height())});
    }
    const std::optional<Rect> source = m_ports.sourceWindow ? m_ports.sourceWindow() : std::nullopt;
    // A tear-off that fails leaves the tracker null: the drag goes on as a plain item, and the
    // next move outside the window tries again.
    if (source && !source->contains(at)) {
        tearOff(at);
    }
    if (m_ports.hover) {
        // Right after a tear-off the hover is told that the drag has left, so a lit drop place
        // goes dark; later moves return above and no longer report here.
        m_ports.hover(m_tracker ? std::nullopt : std::optional(at), m_payload);
    }
}

void TearOffView::tearOff(Point at)
{
    if (!item || !m_ports.looseNote || !m_ports.tearOff) {
        return;
    }
    const std::optional<QString> noteId = m_ports.looseNote(*item);
    if (!noteId) {
        return;
    }
    StickyWindow *window = m_ports.tearOff(*noteId, at);
    if (!window) {
        return;
    }
    // The window itself now stands for the drag.
    if (m_ports.hideDragImage) {
        m_ports.hideDragImage();
    }
    m_image = QImage();
    const Rect frame = window->frame();
    // Only the size is taken from the window, as its position may not have reached the pointer
    // yet. The margins come off because tearOffOrigin() places the paper, and frameOf() puts them
    // back around it.
    const double width = frame.width - StickyGeometry::kMarginLeft - StickyGeometry::kMarginRight;
    const double height = frame.height - StickyGeometry::kMarginBottom - StickyGeometry::kMarginTop;
    const Point origin = placement::tearOffOrigin(at, width, height);
    const Rect start = StickyGeometry::frameOf({origin.x, origin.y, width, height});
    const QList<Rect> targets = m_ports.paperFrames ? m_ports.paperFrames(*noteId) : QList<Rect>{};
    m_tracker = std::make_unique<NoteDragTracker>(nullptr, at, start, targets, m_ports.feedback);
    // The window is reached through the window manager each time: it may go
    // away while the drag lasts.
    m_tracker->apply = [find = m_ports.window, id = *noteId](const Rect &to) {
        if (StickyWindow *torn = find ? find(id) : nullptr) {
            torn->follow(to);
        }
    };
    m_tracker->screen = [platform = m_ports.platform] { return platform->mainScreenFrame(); };
    m_torn = noteId;
}

void TearOffView::sessionEnded()
{
    stopPolling();
    m_dragging = false;
    // The state is cleared before any callback runs, so a release arriving during one cannot end
    // the drag twice; the local copy still feeds the hover and the drop.
    const QList<std::pair<QString, QByteArray>> payload = std::exchange(m_payload, {});
    if (!m_tracker) {
        if (!m_image.isNull() && m_ports.hideDragImage) {
            m_ports.hideDragImage();
        }
        m_image = QImage();
        if (m_ports.hover) {
            m_ports.hover(std::nullopt, payload);
        }
        // Dropped inside the window: on one of its places, or nowhere.
        if (m_lastPointer && m_ports.drop) {
            m_ports.drop(*m_lastPointer, payload);
        }
        return;
    }
    if (m_ports.feedback.guides) {
        m_ports.feedback.guides({});
    }
    m_tracker.reset();
    const std::optional<QString> torn = std::exchange(m_torn, std::nullopt);
    // Looked up again, since the sticky may have been closed during the drag; then there is
    // nothing to bring forward or save.
    StickyWindow *window = torn && m_ports.window ? m_ports.window(*torn) : nullptr;
    if (window) {
        m_ports.platform->activate();
        window->orderFront(true);
        window->saveLayoutSoon();
    }
}

void TearOffView::stopPolling()
{
    if (m_pollTimer != 0 && m_ports.clock) {
        m_ports.clock->unschedule(std::exchange(m_pollTimer, 0));
    }
}

} // namespace vx
