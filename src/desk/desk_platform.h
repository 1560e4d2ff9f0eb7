#pragma once

#include "notewindow/drop_hint_panel.h"
#include "notewindow/drop_targets.h"
#include "notewindow/snap_guides.h"
#include "platform/geometry.h"
#include "platform/screen_windows.h"

#include <QList>

#include <memory>
#include <optional>

namespace vx {

// The desktop under the desk: the screens and their frames, the pointer and
// its button, the key window and activation, the desktop's window stack and
// the drop hint's and the alignment guides' windows, and the motion setting.
// Screen points, y up. One live implementation over
// Qt and X11; tests stand on a substitute.
class DeskPlatform {
public:
    // The application's key window as the key sticky's bookkeeping sees it:
    // none, the main or sign-in window, or any other window of ours (a
    // sticky or a panel).
    enum class KeyWindow { none, home, other };

    virtual ~DeskPlatform() = default;

    // Every screen's visible frame, and that of the main screen (the one
    // with the key window, else the first); none without screens.
    virtual QList<Rect> visibleFrames() const = 0;
    virtual std::optional<Rect> mainScreenFrame() const = 0;
    // The primary screen's height, which turns the desktop's y-down bounds
    // into ours.
    virtual double primaryHeight() const = 0;

    virtual Point mouseLocation() const = 0;
    // Whether the primary mouse button, or any button, is down now.
    virtual bool mouseButtonDown() const = 0;
    virtual bool anyButtonDown() const = 0;
    // Whether Ctrl is held: a dragged sticky then moves without snapping.
    virtual bool commandHeld() const = 0;

    virtual bool hasKeyWindow() const = 0;
    virtual KeyWindow keyWindow() const = 0;
    // Brings the application to the front.
    virtual void activate() = 0;

    // This application's visible windows that take the pointer, front to
    // back, and the desktop's window list (none where it cannot be read).
    virtual QList<DropTargets::OwnWindow> otherWindows() const = 0;
    virtual std::optional<QList<ScreenWindow>> screenWindows() const = 0;
    // The drop hint's window, not yet shown.
    virtual std::unique_ptr<DropHintWindow> makeDropHint() = 0;
    // The screens the alignment guides are drawn on, and one screen's
    // overlay, not yet shown.
    virtual QList<GuideScreen> guideScreens() const = 0;
    virtual std::unique_ptr<GuideOverlay> makeGuideOverlay(const GuideScreen &screen) = 0;

    // Read when an animation starts, so a change reaches every window.
    virtual bool reduceMotion() const = 0;
};

} // namespace vx
