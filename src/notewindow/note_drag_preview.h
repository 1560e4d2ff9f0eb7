#pragma once

#include "service/note.h"

#include <QImage>
#include <QString>

namespace vx {

// The picture of a sticky dragged out of a list: its first line on a small
// card of its paper colour.
struct NoteDragPreview {
    static constexpr double kWidth = 180;
    static constexpr double kHeight = 30;
    static constexpr double kRadius = 7;
    static constexpr double kPaddingX = 10;
    // Room around the card for its shadow.
    static constexpr double kMargin = 8;

    QString title;
    // The note's colour key.
    QString color;

    // The first line of the note's preview, or "Sticky vazio".
    static NoteDragPreview of(const Note &note);

    // The card with its shadow, (180 + 16) × (30 + 16) points at `scale`
    // pixels per point.
    QImage render(double scale) const;

    bool operator==(const NoteDragPreview &) const = default;
};

} // namespace vx
