#pragma once

class QQuickWindow;

namespace vx {

// Shows a window that is not shown yet only once its first frame is drawn:
// until then it is fully transparent, so the desktop never shows an empty
// square where the window is about to be. A window already shown is just
// shown. The window then takes back the opacity it had, or the one set
// meanwhile with setOpacityWhenDrawn.
void showWhenDrawn(QQuickWindow &window);

// Sets a window's opacity, or, while it waits for its first frame, the
// opacity it takes then.
void setOpacityWhenDrawn(QQuickWindow &window, double opacity);

} // namespace vx
