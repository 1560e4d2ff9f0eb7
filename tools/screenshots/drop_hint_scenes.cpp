// The hint under the pointer while a dragged sticky hovers a project: a short
// project name, and a long one cut off within the panel. Beside them, the
// cards that stand for stickies dragged out of a list.

#include "scene.h"

#include "notewindow/note_drag_preview.h"
#include "notewindow/quick_drop_hint_window.h"
#include "notewindow/quick_sticky_window.h"
#include "platform/screen_frames.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx::shots {

namespace {

// The name and file are taken by value because the coroutine outlives the call: its callers pass
// temporaries, and the copies in the coroutine's frame are still needed after the wait. The
// context is only borrowed.
QCoro::Task<> hint(Context &context, QString name, QString file)
{
    AppAppearance::setShared(&context.appearance());
    QQmlEngine engine;
    QuickDropHintWindow window(engine);
    const Point pointer{300, 600};
    window.setName(name);
    window.setFrame(DropHintPanel::frameFor(pointer));
    window.orderFront();
    co_await context.settle(400);

    // The desktop around the pointer, the pointer itself and the panel.
    const QPoint tip = toQt(pointer, primaryScreenHeight()).toPoint();
    // The picture starts 24 to the left of and above the pointer, so the tip sits at (24, 24) in
    // it.
    const QRect area(tip - QPoint(24, 24), QSize(340, 100));
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(context.isDark() ? QColor(0x2B, 0x2D, 0x33) : QColor(0xD9, 0xDE, 0xE6));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both positions are in screen coordinates; their difference places the panel relative to the
    // pointer as it would be on the desktop.
    painter.drawImage(window.window()->geometry().topLeft() - area.topLeft(), window.window()->grabWindow());
    QPainterPath arrow;
    // The arrow is outlined from its tip: 17 straight down, back up to a notch, right along the
    // lower edge, and a closing diagonal. With the tip at (24, 24) the corners are (24, 41),
    // (28.5, 37) and (35.5, 37).
    const QPointF at = tip - area.topLeft();
    arrow.moveTo(at);
    arrow.lineTo(at + QPointF(0, 17));
    arrow.lineTo(at + QPointF(4.5, 13));
    arrow.lineTo(at + QPointF(11.5, 13));
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    painter.end();
    context.save(image, file);
    window.orderOut();
}

// The lambda is not a coroutine itself; it hands back the task that hint returns.
const SceneRegistrar shortName("drop-hint", [](Context &context) { return hint(context, "Casa nova", "drop-hint"); });
const SceneRegistrar longName("drop-hint-long", [](Context &context) {
    return hint(context, "Planejamento do segundo semestre de marketing e vendas", "drop-hint-long");
});

const SceneRegistrar dragPreviews("drag-preview", [](Context &context) -> QCoro::Task<> {
    const QList<NoteDragPreview> cards{
        {"Compras", "yellow"},
        {"Roteiro de domingo com a família inteira", "graphite"},
        {QCoreApplication::translate("NoteView", "Sticky vazio"), "blue"},
    };
    const double scale = 2;
    // Three cards give 220 by 180 logical units, or 440 by 360 pixels at scale 2. With the pixel
    // ratio set before the painter starts, drawing uses logical units, and the cards fall at y 15,
    // 65 and 115.
    QImage image(QSize(220, 30 + 50 * cards.size()) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(context.isDark() ? QColor(0x2B, 0x2D, 0x33) : QColor(0xD9, 0xDE, 0xE6));
    QPainter painter(&image);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        painter.drawImage(QPointF(12, 15 + 50.0 * i), cards[i].render(scale));
    }
    painter.end();
    context.save(image, "drag-preview");
    // Nothing here needs a wait, since the cards render straight to images. The statement makes
    // the lambda a coroutine, as its return type requires.
    co_return;
});

} // namespace

} // namespace vx::shots
