/*
 * Draws the small card that stands for a note while it is dragged. of() reduces the note to a
 * title and a colour key, and render() paints shadow, paper and text in that order, each over the
 * last. Coordinates are in points; the image's pixel ratio turns them into pixels.
 */
#include "notewindow/note_drag_preview.h"

#include "service/preview_line.h"
#include "style/palette.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vx {

namespace {

// The shadow: black at 0.18, radius 6, 3 pt down, drawn as rings that fade out.
constexpr double kShadowOpacity = 0.18;
constexpr double kShadowRadius = 6;
constexpr double kShadowOffset = 3;

QColor paperColor(const QString &key)
{
    const QColor parsed(Palette::hex(key));
    return parsed.isValid() ? parsed : QColor::fromRgbF(1.0, 0.9, 0.5);
}

} // namespace

NoteDragPreview NoteDragPreview::of(const Note &note)
{
    const auto lines = PreviewLine::parse(note.preview);
    const QString first = lines.isEmpty() ? QString() : lines.first().text;
    // Only the first line counts: if its text is empty, the placeholder is used even when later
    // lines have some.
    return {first.isEmpty() ? QCoreApplication::translate("NoteView", "Sticky vazio") : first, note.color};
}

QImage NoteDragPreview::render(double scale) const
{
    const QSizeF size(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(kMargin, kMargin, kWidth, kHeight);
    constexpr int rings = 6;
    // Each ring adds 0.18 / 6 = 0.03 black. The outermost edge gets one layer; under the card all
    // six overlap to about 0.17. The lowest ring reaches 6 + 3 = 9 pt below the card, which
    // kMargin must cover.
    for (int ring = rings; ring >= 1; --ring) {
        const double grow = kShadowRadius * ring / rings;
        QPainterPath path;
        path.addRoundedRect(card.adjusted(-grow, -grow, grow, grow).translated(0, kShadowOffset), kRadius + grow,
                            kRadius + grow);
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, kShadowOpacity / rings));
    }
    const QColor paper = paperColor(color);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(shape, paper);

    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // The ink is chosen from the paper actually drawn, so it also suits the fallback colour.
    painter.setPen(QColor(Palette::textColor(paper.name(QColor::HexRgb).toUpper())));
    const QRectF text = card.adjusted(kPaddingX, 0, -kPaddingX, 0);
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return image;
}

} // namespace vx
