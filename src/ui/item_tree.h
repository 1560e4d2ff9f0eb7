#pragma once

class QQuickItem;
class QString;

namespace vx {

// The first item named `name` at or below `root`, searched through the item
// tree: items a Repeater makes have no object parent, so QObject::findChild
// misses them. Null when there is none (or no root).
QQuickItem *findItem(QQuickItem *root, const QString &name);

// As findItem, among the items that are themselves visible.
QQuickItem *findShownItem(QQuickItem *root, const QString &name);

} // namespace vx
