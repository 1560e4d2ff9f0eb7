#pragma once

#include <functional>
#include <memory>

class QWindow;

namespace vx {

class ActivityPanelModel;
class AppModel;
class MainWindowController;

// The main window's activity panel over the controller's activity feed and
// the application's notes: rows open their item in the main window (marking
// a board or sticky viewed), and the feed refreshes only while `window` is
// seen.
class LiveActivityPanel {
public:
    virtual ~LiveActivityPanel() = default;
    virtual ActivityPanelModel &model() = 0;

    // None when the controller has no feed (no service).
    static std::unique_ptr<LiveActivityPanel> make(MainWindowController &controller, AppModel &app,
                                                   std::function<QWindow *()> window);
};

} // namespace vx
