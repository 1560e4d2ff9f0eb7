#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWindow;

namespace vx {

class Defaults;

// A window's frame kept under a name ("windowFrame.<name>" in the defaults),
// so that the next run opens the window where it was left.
namespace WindowFrame {

// The frame a new window takes: the saved one when there is one (never
// smaller than `minimum`), else `size` centred on `available`.
QRect initial(const std::optional<QRect> &saved, const QRect &available, QSize size, QSize minimum);

std::optional<QRect> saved(const Defaults &defaults, const QString &name);

// Places a new window (saved frame or centred on the primary screen) and
// from then on saves its frame whenever it moves or is resized. `defaults`
// outlives the window.
void restoreAndKeep(QWindow &window, Defaults &defaults, const QString &name, QSize size, QSize minimum);

} // namespace WindowFrame

} // namespace vx
