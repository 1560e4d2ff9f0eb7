/*
 * Supplies what the main window is built from: a maker that creates the window when a controller
 * asks for it, and the tab hosts, which are created at once.
 */
#include "application/main_window_parts.h"

#include "application/live_main_window.h"
#include "application/live_stickies.h"

namespace vx {

MainWindowParts liveMainWindowParts(AppModel &app, QQmlEngine &engine, LiveStickies &stickies,
                                    std::function<const MenuSource *()> menus, std::weak_ptr<AppShare> share)
{
    MainWindowParts parts;
    // The maker runs after this call has returned, so it keeps plain pointers: the model, the
    // engine and the stickies must outlive it.
    AppModel *model = &app;
    QQmlEngine *views = &engine;
    LiveStickies *live = &stickies;
    parts.makeWindow = [model, views, menus = std::move(menus), share, live](MainWindowController &controller) {
        return makeLiveMainWindow(controller, *model, *views, menus, share, [live] { return live->tearOffPorts(); });
    };
    parts.hosts = makeLiveTabHosts(app, engine, stickies);
    return parts;
}

} // namespace vx
