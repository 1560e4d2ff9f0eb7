#pragma once

#include "editor/bridge_records.h"
#include "editor/format_command.h"
#include "editor/theme.h"
#include "service/people.h"

#include <QList>

namespace vx {

// The editor page inside a sticky, as its window sees it. The editor host
// stands behind it; the window only styles it, focuses it, hands it find
// commands and tears it down.
class NotePage {
public:
    virtual ~NotePage() = default;

    virtual void applyTheme(const Theme &theme) = 0;
    virtual void applyMembers(const QList<Member> &members) = 0;
    // Focus the page now, or as soon as it is ready.
    virtual void focus() = 0;
    // Gives the page's view the keyboard focus within its window.
    virtual void takeKeyboardFocus() = 0;
    virtual void find(FindAction action) = 0;
    // Whether the pointer is over the formatting pill (the page stops its own hover effects).
    virtual void setPointerOverPill(bool over) = 0;
    // A command of the formatting pill for the page; a page without
    // formatting ignores it.
    virtual void format(const FormatCommand &command) = 0;
    virtual void tearDown() = 0;
};

} // namespace vx
