#pragma once

#include <QRect>

#include <functional>
#include <optional>

class QWindow;

namespace vx {

// The desktop's active window and the floating panels' own window states.
// On X11 through the window manager's hints; elsewhere nothing is known and
// nothing is asked.
namespace FloatingWindow {

// The frame of the window the desktop calls active (_NET_ACTIVE_WINDOW), in
// Qt's screen coordinates; none when there is none or it cannot be read.
std::optional<QRect> activeWindowFrame();
// The id of that window; none when there is none.
std::optional<quint32> activeWindowId();

// Whether a window manager runs (the root window's _NET_SUPPORTING_WM_CHECK
// names a window that exists). True where it cannot be told (not X11).
bool windowManagerRunning();

// Asks the window manager to keep a shown window on every workspace and
// above ordinary windows (_NET_WM_STATE_STICKY and _ABOVE).
void keepOnEveryWorkspace(QWindow &window);

// Shows a floating panel in front without activating it (the application
// in use keeps the keyboard); the first time it shows, it is kept on every
// workspace as above.
void showInFront(QWindow &window);
// Hides every shown window of the application, for a picture of the screen
// without them, and answers what shows them again: back to front in their
// old stacking, on every workspace where they were, and the keyboard back
// to the one of ours that had it (none takes it from another application).
// A window gone meanwhile is skipped, and one shown again by then is left
// as it is.
std::function<void()> hideEveryWindow();

} // namespace FloatingWindow

} // namespace vx
