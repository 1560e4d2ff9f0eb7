#pragma once

#include "platform/geometry.h"

#include <QList>

namespace vx {

// Every screen's visible frame and the primary screen's height, the one
// conversion between the desktop's coordinates (top left, y down) and the
// stickies' (bottom left of the primary screen, y up).
QList<Rect> screenVisibleFrames();
double primaryScreenHeight();

} // namespace vx
