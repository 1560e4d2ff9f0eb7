#pragma once

#include "notewindow/frame_spring.h"
#include "notewindow/sticky_menu.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace vx {

// A sticky's window as its controller drives it. Frames are in screen
// points, y up.
class StickyWindowPort : public SpringWindow {
public:
    // setFrame() is for frames the application chooses (its springs, a stored
    // layout, a collapse); the window does not report them back as moves of
    // the user's. This is for frames that follow the user's own drag, which
    // are reported like any move.
    virtual void setFrameFollowingUser(const Rect &frame) = 0;
    // Above other windows (always on top) or at the normal level.
    virtual void setFloating(bool floating) = 0;
    // The window's opacity, at once or faded over `seconds`.
    virtual void setAlpha(double alpha, double seconds) = 0;
    virtual bool darkAppearance() const = 0;
    virtual void setDarkAppearance(bool dark) = 0;
    virtual void setMinimumSize(Size size) = 0;
    virtual void setAccessibleTitle(const QString &title) = 0;
    // On screen, optionally becoming the key (focused) window.
    virtual void orderFront(bool makeKey) = 0;
    virtual void orderOut() = 0;
    virtual bool isKey() const = 0;
    virtual bool isVisible() const = 0;
    // The desktop's id of the window; 0 while it has none.
    virtual quint32 windowNumber() const = 0;
    // Shows a menu at a point of the window (y up) and answers the entry
    // chosen, none when the menu was dismissed.
    virtual std::optional<StickyMenuEntry> showMenu(const QList<StickyMenuEntry> &entries, Point at) = 0;
    // The visible frame of the window's screen, or of the main screen; none without screens.
    virtual std::optional<Rect> screenVisibleFrame() const = 0;
    // A still image of the editor page as it shows now, handed to `done`
    // later on the main thread; a null image when none could be taken (which
    // is all a window without a page can answer).
    virtual void snapshotPage(std::function<void(const QImage &image)> done) = 0;
    // Takes the keyboard away from the view in the window that has it.
    virtual void dropKeyboardFocus() = 0;
    // The controller is going: whatever of the window still shows its state lets go of it.
    virtual void detach() = 0;
};

} // namespace vx
