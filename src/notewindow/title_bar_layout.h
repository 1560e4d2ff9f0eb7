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

// A project sticky's bar, measured: the room between the leading buttons and
// the trailing controls, and the natural widths of what goes into it.
struct ProjectBarSpace {
    // From the end of the leading group (plus its gap) to the start of the
    // trailing group (minus its gap).
    double room = 0;
    // The status marks beside "Atualizar agora" (avatars, clock, dot) with
    // their spacing; 0 when none shows.
    double marks = 0;
    // "Atualizar agora" with its label.
    double fullAction = 0;
    // The "Projeto" badge at its natural width.
    double badge = 0;
};

// Whether a project sticky's "Atualizar agora" shows as its icon alone. The
// button is always there: with its label where the badge and a few letters
// of the path still fit beside it, else as its icon (named by its tooltip).
bool compactProjectAction(const ProjectBarSpace &space);

// The gaps between the title and the status marks and between the badge and
// the path, and the least of the path worth keeping the label out for.
inline constexpr double kProjectTitleGap = 8;
inline constexpr double kProjectBadgeGap = 8;
inline constexpr double kProjectLeastPath = 40;

} // namespace vx
