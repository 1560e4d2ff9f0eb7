#pragma once

#include "mainwindow/library_sidebar_view.h"

#include <QByteArray>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vx {

// Where a sticky or board dragged in the sidebar can be dropped: a project's
// row (`project` its id) or the files pane's loose zone (no project). The
// dropped note id is read and judged before the drop is taken, whether it
// comes from a drag of the desktop or from a row's own tear-off drag.
class NoteDropZone : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vx::LibrarySidebarView *sidebar READ sidebar WRITE setSidebar NOTIFY sidebarChanged)
    Q_PROPERTY(QString project READ project WRITE setProject NOTIFY projectChanged)
    // A drag that carries a note is over the zone.
    Q_PROPERTY(bool targeted READ targeted NOTIFY targetedChanged)
public:
    explicit NoteDropZone(QQuickItem *parent = nullptr);

    LibrarySidebarView *sidebar() const { return m_sidebar; }
    void setSidebar(LibrarySidebarView *sidebar);
    QString project() const { return m_project; }
    void setProject(const QString &project);
    bool targeted() const { return m_targeted; }

    // The front-most zone shown at a point of the window's scene, if any.
    static NoteDropZone *at(QQuickItem *root, QPointF scenePoint);
    // A drag of this application over the zone, or gone from it.
    void setTargeted(bool targeted);
    // The dropped note id (UTF-8): whether the zone took it.
    bool take(const QByteArray &noteId);

signals:
    void sidebarChanged();
    void projectChanged();
    void targetedChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPointer<LibrarySidebarView> m_sidebar;
    QString m_project;
    bool m_targeted = false;
};

// The place of a library row where the item's tear-off area goes: clicks,
// drags of the item and stickies torn off the list. Where the application
// has no tear-off area, a left click here still opens the row.
class TearOffSlot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vx::LibrarySidebarView *sidebar READ sidebar WRITE setSidebar NOTIFY sidebarChanged)
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY itemKeyChanged)
public:
    explicit TearOffSlot(QQuickItem *parent = nullptr);

    LibrarySidebarView *sidebar() const { return m_sidebar; }
    void setSidebar(LibrarySidebarView *sidebar);
    QString itemKey() const { return m_itemKey; }
    void setItemKey(const QString &key);

signals:
    void sidebarChanged();
    void itemKeyChanged();
    // A click where no tear-off area is laid.
    void clicked(int modifiers);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void attach();

    QPointer<LibrarySidebarView> m_sidebar;
    QString m_itemKey;
    QPointer<QQuickItem> m_area;
    bool m_complete = false;
};

} // namespace vx
