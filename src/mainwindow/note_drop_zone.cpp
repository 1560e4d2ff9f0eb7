/*
 * Two items for the library's drag and drop. NoteDropZone accepts notes: a desktop drag reaches it
 * through Qt's drag events, while a drag run by the application finds it with at() and marks it
 * with setTargeted(), and both end in take(), where the sidebar decides. TearOffSlot has the
 * sidebar lay an area over it once it knows the sidebar and the item and is complete; until an
 * area is there, it reports left clicks itself.
 */
#include "mainwindow/note_drop_zone.h"

#include "library/tab_item.h"
#include "mainwindow/library_sidebar_view.h"

#include <QMimeData>

namespace vx {

NoteDropZone::NoteDropZone(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemAcceptsDrops, true);
}

void NoteDropZone::setSidebar(LibrarySidebarView *sidebar)
{
    if (sidebar != m_sidebar) {
        m_sidebar = sidebar;
        emit sidebarChanged();
    }
}

void NoteDropZone::setProject(const QString &project)
{
    if (project != m_project) {
        m_project = project;
        emit projectChanged();
    }
}

void NoteDropZone::setTargeted(bool targeted)
{
    if (targeted != m_targeted) {
        m_targeted = targeted;
        emit targetedChanged();
    }
}

NoteDropZone *NoteDropZone::at(QQuickItem *root, QPointF scenePoint)
{
    if (!root || !root->isVisible() || !root->isEnabled()) {
        return nullptr;
    }
    const QList<QQuickItem *> children = root->childItems();
    // Later siblings are painted over earlier ones of the same z, so the search runs backwards and
    // the first hit is the front one. Children are asked before their parent and without testing
    // the parent's bounds, since they may reach beyond them.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (NoteDropZone *found = at(*child, scenePoint)) {
            return found;
        }
    }
    auto *zone = qobject_cast<NoteDropZone *>(root);
    if (zone && zone->contains(zone->mapFromScene(scenePoint))) {
        return zone;
    }
    return nullptr;
}

bool NoteDropZone::take(const QByteArray &noteId)
{
    // A drop brings no leave event after it, so the mark has to go here, whether or not the note
    // is taken.
    setTargeted(false);
    return m_sidebar && m_sidebar->dropNote(noteId, m_project);
}

void NoteDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kNoteDragType))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
}

void NoteDropZone::dragLeaveEvent(QDragLeaveEvent *)
{
    setTargeted(false);
}

void NoteDropZone::dropEvent(QDropEvent *event)
{
    // The data is at hand now: the drop is taken only for a note that moves.
    if (take(event->mimeData()->data(QString::fromLatin1(kNoteDragType)))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

TearOffSlot::TearOffSlot(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void TearOffSlot::setSidebar(LibrarySidebarView *sidebar)
{
    if (sidebar != m_sidebar) {
        m_sidebar = sidebar;
        emit sidebarChanged();
        attach();
    }
}

void TearOffSlot::setItemKey(const QString &key)
{
    if (key != m_itemKey) {
        m_itemKey = key;
        emit itemKeyChanged();
        attach();
    }
}

void TearOffSlot::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    attach();
}

// Runs after each change of sidebar or key, as QML sets properties in no fixed order; it does
// nothing until both are there and the item is complete.
void TearOffSlot::attach()
{
    if (!m_complete || !m_sidebar || m_itemKey.isEmpty()) {
        return;
    }
    // Unparented at once because deleteLater() leaves the old area alive for a while, where it
    // would still lie in the slot and take input.
    if (m_area) {
        m_area->setParentItem(nullptr);
        m_area->deleteLater();
        m_area.clear();
    }
    // attachTearOff() only tells whether it worked, so the new area is found as the child that was
    // not there before.
    const QList<QQuickItem *> before = childItems();
    if (!m_sidebar->attachTearOff(this, m_itemKey)) {
        return;
    }
    for (QQuickItem *child : childItems()) {
        if (!before.contains(child)) {
            m_area = child;
        }
    }
    if (m_area) {
        m_area->setSize(size());
        // The area takes the clicks from now on.
        setAcceptedMouseButtons(Qt::NoButton);
    }
}

void TearOffSlot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_area) {
        m_area->setSize(newGeometry.size());
    }
}

void TearOffSlot::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this item the mouse grabber; otherwise the release would not
    // arrive here.
    event->accept();
}

void TearOffSlot::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the slot and released outside is no click.
    if (contains(event->position())) {
        emit clicked(int(event->modifiers()));
    }
}

} // namespace vx
