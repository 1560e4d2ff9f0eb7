#pragma once

#include "editor/editor_channel.h"
#include "notewindow/sticky_window.h"

namespace vx {

// One sticky as the desk holds it: its window and the editor page inside,
// which come and go together.
class DeskSticky {
public:
    virtual ~DeskSticky() = default;

    virtual StickyWindow &window() = 0;
    virtual EditorChannel &editor() = 0;
};

} // namespace vx
