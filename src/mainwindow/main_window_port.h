#pragma once

#include <QString>

class QWindow;

namespace vx {

// The main window as its controller drives it. The controller makes it once
// (through the maker it is given) and keeps it until tearDown(); the
// implementation restores its frame from, and saves every later change of
// it to, the setting named kFrameName, so that a saved frame wins over the
// centred 1280 × 800 first frame. Its close button, or a close the desktop
// asks for, never destroys it: the implementation calls
// MainWindowController::closeRequested(), which only hides it.
class MainWindowPort {
public:
    static constexpr auto kFrameName = "MainWindow";
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;
    static constexpr int kMinimumWidth = 720;
    static constexpr int kMinimumHeight = 480;

    virtual ~MainWindowPort() = default;

    // On screen, in front, with the keyboard.
    virtual void show() = 0;
    // Raises a shown window and gives it the keyboard.
    virtual void activate() = 0;
    // Off screen; everything it holds stays.
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The title the desktop shows for the window (its task bar entry).
    virtual void setTitle(const QString &title) = 0;
    // The platform window, to tell key presses meant for the main window from
    // those of other windows; none for a window that has no platform window.
    virtual QWindow *window() const = 0;
    // The controller is going: the window closes for good and lets go of
    // every host view still inside it (the controller tears those down).
    virtual void close() = 0;
};

} // namespace vx
