#pragma once

#include "stores/placeholder_note.h"

namespace vx {

// How far a sticky's paper is expanded, and what follows from it: the fade of
// the editor and footer and the corner radius of the paper.
namespace NoteMorph {

// 0 collapsed to its bar ... 1 fully expanded. While a collapse or expand
// animation runs (`morphing` with a measured `paperHeight`), it follows the
// paper's live height; always 1 when the expanded paper is no taller than the bar.
double progress(double expandedPaperHeight, bool collapsed, bool morphing, double paperHeight);
// Invisible below a progress of 0.35, fully shown from 0.95, smoothstep between.
double contentFade(double progress);
// 20 for the undo pill; 16 + 6 × progress for glass; 10 otherwise.
double cornerRadius(bool deleted, bool glass, double progress);
// Glass paper needs the glass appearance and reduce transparency off.
bool showsGlass(const QString &appearance, bool reduceTransparency);

} // namespace NoteMorph

} // namespace vx
