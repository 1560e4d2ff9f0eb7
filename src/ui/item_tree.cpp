/*
 * Walks the Qt Quick item tree depth first, to find an item by name or to hide a window's items
 * before deletion.
 */
#include "ui/item_tree.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>

namespace vx {

namespace {

QQuickItem *search(QQuickItem *root, const QString &name, bool shownOnly)
{
    if (!root) {
        return nullptr;
    }
    if (root->objectName() == name && (!shownOnly || root->isVisible())) {
        return root;
    }
    // An early branch is searched to its full depth before the next sibling, so a deep match there
    // comes before a shallower one later.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = search(child, name, shownOnly)) {
            return found;
        }
    }
    return nullptr;
}

void collect(QQuickItem *item, QSet<QQuickItem *> &items, QList<QQuickItem *> &order)
{
    // findChildren() also returns items already reached from the content item; the set keeps each
    // one from being walked twice.
    if (!item || items.contains(item)) {
        return;
    }
    items.insert(item);
    order.append(item);
    for (QQuickItem *child : item->childItems()) {
        collect(child, items, order);
    }
}

} // namespace

void hideItemsForDeletion(QQuickWindow &window)
{
    // The item tree reaches what a Repeater made (no object parent); the
    // object tree reaches a closed popup's items (no parent item).
    QSet<QQuickItem *> items;
    QList<QQuickItem *> order;
    collect(window.contentItem(), items, order);
    for (QQuickItem *item : window.findChildren<QQuickItem *>()) {
        collect(item, items, order);
    }
    // Items whose isVisible() is already false are not skipped, since that may come only from a
    // hidden parent.
    for (QQuickItem *item : std::as_const(order)) {
        item->setVisible(false);
    }
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return search(root, name, false);
}

QQuickItem *findShownItem(QQuickItem *root, const QString &name)
{
    return search(root, name, true);
}

} // namespace vx
