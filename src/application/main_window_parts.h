#pragma once

#include "mainwindow/main_window_controller.h"
#include "mainwindow/tab_host.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vx {

class AppModel;
class AppShare;
class LiveStickies;
class MenuSource;

// What the main window is made of in the running application: its window
// and the hosts of its tabs. Both empty while this application has no main
// window: the main window then never opens, and its menu entries stay
// disabled.
struct MainWindowParts {
    MainWindowController::WindowMaker makeWindow;
    std::shared_ptr<TabHostFactory> hosts;

    bool present() const { return makeWindow && hosts; }
};

// The live parts, built over the application model, the QML engine the
// windows share and the sticky windows' editor services; `menus` gives the
// application's menus, which the window's menu button opens; `share` shows
// the share popovers its header opens (none: sharing stays disabled).
MainWindowParts liveMainWindowParts(AppModel &app, QQmlEngine &engine, LiveStickies &stickies,
                                    std::function<const MenuSource *()> menus = {}, std::weak_ptr<AppShare> share = {});

} // namespace vx
