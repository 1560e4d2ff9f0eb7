#pragma once

class QQuickItem;
class QQuickWindow;
class QString;

namespace vx {

// The first item named `name` at or below `root`, searched through the item
// tree: items a Repeater makes have no object parent, so QObject::findChild
// misses them. Null when there is none (or no root).
QQuickItem *findItem(QQuickItem *root, const QString &name);

// As findItem, among the items that are themselves visible.
QQuickItem *findShownItem(QQuickItem *root, const QString &name);

// Hides every item of `window` itself, its closed popups' items among them,
// before the window is deleted. An item deleted under a hidden parent turns
// visible as the deletion takes it off that parent, and Qt Quick then tells
// the half-deleted items around it so, which can crash; an item hidden
// itself has nothing left to change.
void hideItemsForDeletion(QQuickWindow &window);

} // namespace vx
