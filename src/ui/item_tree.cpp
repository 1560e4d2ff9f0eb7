#include "ui/item_tree.h"

#include <QQuickItem>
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
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = search(child, name, shownOnly)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return search(root, name, false);
}

QQuickItem *findShownItem(QQuickItem *root, const QString &name)
{
    return search(root, name, true);
}

} // namespace vx
