#pragma once

#include "desk/tear_off_view.h"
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

// The main window on screen for a controller: the Qt Quick window of the
// application's engine with its view model, reading the controller and the
// application model.
// `menus` gives the application's menus, which the strip's menu button opens;
// `share` shows the share popover the header's share button and the item
// menus' "Compartilhar…" ask for (none: both stay disabled); `tearOff`
// gives what the library rows' tear-off areas stand on (none: rows only
// click).
std::unique_ptr<MainWindowPort> makeLiveMainWindow(MainWindowController &controller, AppModel &app,
                                                   QQmlEngine &engine, std::function<const MenuSource *()> menus,
                                                   std::weak_ptr<AppShare> share = {},
                                                   std::function<TearOffPorts()> tearOff = {});

// The hosts of the main window's tabs: sticky tabs whose editor pages run on
// the current user's web profile with the sticky windows' editor services.
// Boards come with the board tab.
std::shared_ptr<TabHostFactory> makeLiveTabHosts(AppModel &app, QQmlEngine &engine, LiveStickies &stickies);

} // namespace vx
