/*
 * Decides which pieces of a title bar show, purely from the inputs given. An open palette clears
 * every piece, leaving only the revealed flag and the opacities.
 */
#include "notewindow/title_bar_layout.h"

#include <algorithm>

namespace vx {

TitleBarLayout TitleBarLayout::of(const TitleBarInputs &in)
{
    TitleBarLayout out;
    out.revealed = in.hovering || in.paletteOpen || in.shareOpen || in.claudeOpen || in.screenReader;
    out.corners = !in.collapsed && !in.paletteOpen;
    out.collapseButton = !in.paletteOpen;
    out.projectTitle = !in.paletteOpen && !in.collapsed && in.projectSticky;
    out.collapsedTitle = !in.paletteOpen && in.collapsed;
    out.collapsedTitleOpacity = !in.firstLine.isEmpty() || in.glass ? 1.0 : 0.7;
    out.statusGroup = !in.paletteOpen;
    out.collapsedProgress = out.statusGroup && in.collapsed;
    out.projectActions = out.statusGroup && !in.collapsed && in.projectSticky;
    // Needs revealed worked out above: the mark gives way once the controls show.
    out.floatingMark = out.statusGroup && in.collapsed && in.floating && !out.revealed;
    out.temporaryMark = out.statusGroup && in.temporary;
    out.offlineDot = out.statusGroup && in.status == ConnectionStatus::offline;
    if (!in.projectSticky && !in.paletteOpen && !in.collapsed && in.titleOffscreen && !in.firstLine.isEmpty()) {
        out.centerTitle = in.firstLine;
    }
    out.centerTitleOpacity = in.glass ? 1.0 : 0.7;
    return out;
}

bool compactProjectAction(const ProjectBarSpace &space)
{
    // With room 300, marks 40, action 110 and badge 60 the title gets 142 against a needed 108, so
    // the label stays; with room 260 it gets 102 and only the icon shows.
    const double title = space.room - std::max(0.0, space.marks) - space.fullAction - kProjectTitleGap;
    return title < space.badge + kProjectBadgeGap + kProjectLeastPath;
}

} // namespace vx
