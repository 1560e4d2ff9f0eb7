#pragma once

#include "mainwindow/main_window_controller.h"
#include "mainwindow/tab_host.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vx {

class AppModel;
class LiveStickies;
class MenuSource;

// The main window on screen for a controller: the Qt Quick window of the
// application's engine with its view model, reading the controller and the
// application model.
// `menus` gives the application's menus, which the strip's menu button opens.
std::unique_ptr<MainWindowPort> makeLiveMainWindow(MainWindowController &controller, AppModel &app,
                                                   QQmlEngine &engine, std::function<const MenuSource *()> menus);

// The hosts of the main window's tabs: sticky tabs whose editor pages run on
// the current user's web profile with the sticky windows' editor services.
// Boards come with the board tab.
std::shared_ptr<TabHostFactory> makeLiveTabHosts(AppModel &app, QQmlEngine &engine, LiveStickies &stickies);

} // namespace vx
