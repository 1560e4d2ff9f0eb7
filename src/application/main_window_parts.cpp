#include "application/main_window_parts.h"

namespace vx {

MainWindowParts liveMainWindowParts(AppModel &, QQmlEngine &, LiveStickies &)
{
    return {};
}

} // namespace vx
