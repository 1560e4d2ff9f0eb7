#pragma once

#include <QQuickItem>

class QQmlEngine;

namespace vx {

class BoardTab;

// A board tab's content as the main window shows it: the tab's web view with
// the sign-in notice above it, filling the item. The caller owns the item.
QQuickItem *makeBoardTabView(QQmlEngine &engine, BoardTab &tab);

} // namespace vx
