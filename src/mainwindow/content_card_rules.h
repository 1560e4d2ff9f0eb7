#pragma once

#include "library/tab_item.h"

#include <QColor>
#include <QMarginsF>
#include <QString>

#include <optional>

namespace vx {

// How the main window lays out its columns and draws the content card,
// apart from any view.
namespace ContentCard {

inline constexpr double kCornerRadius = 12;
// What the navigation row takes above content that does not run under it.
inline constexpr double kTopInset = 36;
inline constexpr double kHandleWidth = 6;
inline constexpr double kGutterBeside = 2;
inline constexpr double kGutterAlone = 8;
inline constexpr double kBottom = 8;
inline constexpr double kShadowRadius = 4;
inline constexpr double kShadowY = 1;

// The paper colour when a hex does not read.
QColor fallbackPaper();

// The card's distance to what lies beside it: 2 points after a shown
// column's handle, 8 points to the window's edge; 8 at the bottom, none at
// the top (the card meets the tab strip).
QMarginsF padding(bool sidebarShown, bool activityShown);

// The colour of a paper given as "#RRGGBB", opaque; the fallback yellow when
// it does not read.
QColor paperColor(const QString &hex);

// Whether a paper asks for the dark look of what lies over it: its text
// colour is exactly white.
bool darkPaper(const QString &hex);

// How far the tab's content starts below the card's top: a sticky's editor
// runs under the navigation row (a sticky, or a project whose sticky can be
// shown); a board, an empty tab and an unavailable project start below it.
double contentInset(const std::optional<TabItem> &item, bool projectUnavailable);

// The line width of the card's edge: one device pixel.
double edgeWidth(double devicePixelRatio);

// A column's width while its handle is dragged: where the drag began plus
// the pointer's travel, held within the column's range.
double dragWidth(double start, double translation, double minimum, double maximum);

} // namespace ContentCard

} // namespace vx
