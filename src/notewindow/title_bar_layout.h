#pragma once

#include "service/record_enums.h"

#include <QString>

#include <optional>

namespace vx {

// What a sticky's title bar is given to decide what it shows.
struct TitleBarInputs {
    bool collapsed = false;
    bool hovering = false;
    bool paletteOpen = false;
    bool shareOpen = false;
    bool claudeOpen = false;
    bool screenReader = false;
    bool titleOffscreen = false;
    bool projectSticky = false;
    bool floating = false;
    bool temporary = false;
    bool glass = false;
    ConnectionStatus status = ConnectionStatus::online;
    // The text of the note's first preview line; empty when none.
    QString firstLine;
};

// What the title bar shows, piece by piece.
struct TitleBarLayout {
    // The controls (corner buttons, collapse button, trailing controls) are visible.
    bool revealed = false;
    // The corner buttons are present.
    bool corners = false;
    bool collapseButton = false;
    bool projectTitle = false;
    // The first line (or the empty sticky's name) in a collapsed bar.
    bool collapsedTitle = false;
    double collapsedTitleOpacity = 1;
    bool statusGroup = false;
    bool collapsedProgress = false;
    bool projectActions = false;
    bool floatingMark = false;
    bool temporaryMark = false;
    bool offlineDot = false;
    // The title in the middle of an expanded bar whose note title scrolled away.
    std::optional<QString> centerTitle;
    double centerTitleOpacity = 0.7;

    static TitleBarLayout of(const TitleBarInputs &in);

    bool operator==(const TitleBarLayout &) const = default;
};

} // namespace vx
