#include "desk/tear_off_area.h"

#include "mainwindow/note_drop_zone.h"
#include "notewindow/quick_sticky_window.h"
#include "platform/screen_frames.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QSurfaceFormat>

namespace vx {

// The picture that stands for a dragged row until the sticky tears off:
// click-through, never focused, above the other windows.
class TearOffArea::ImageWindow final : public QRasterWindow {
public:
    ImageWindow()
    {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                 Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    }

    void showImage(const QImage &image, const Rect &frame)
    {
        if (m_image.cacheKey() != image.cacheKey()) {
            m_image = image;
            update();
        }
        setGeometry(toQt(frame, primaryScreenHeight()).toRect());
        if (!isVisible()) {
            show();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect area(QPoint(0, 0), size());
        painter.fillRect(area, Qt::transparent);
        painter.drawImage(area, m_image);
    }

private:
    QImage m_image;
};

TearOffArea::TearOffArea(TearOffPorts ports, QQuickItem *parent)
    : QQuickItem(parent), m_image(std::make_unique<ImageWindow>())
{
    setAcceptedMouseButtons(Qt::LeftButton);
    ports.sourceWindow = [this]() -> std::optional<Rect> {
        if (!window()) {
            return std::nullopt;
        }
        return fromQt(QRectF(window()->frameGeometry()), primaryScreenHeight());
    };
    // The sidebar's drop places under the pointer, in this area's window.
    const auto zoneAt = [this](Point at) -> NoteDropZone * {
        QQuickWindow *shown = window();
        if (!shown) {
            return nullptr;
        }
        const QPointF scene = shown->mapFromGlobal(toQt(at, primaryScreenHeight()));
        return NoteDropZone::at(shown->contentItem(), scene);
    };
    const auto noteOf = [](const QList<std::pair<QString, QByteArray>> &data) -> std::optional<QByteArray> {
        for (const auto &[type, bytes] : data) {
            if (type == QLatin1String(kNoteDragType)) {
                return bytes;
            }
        }
        return std::nullopt;
    };
    ports.hover = [this, zoneAt, noteOf](std::optional<Point> at, const QList<std::pair<QString, QByteArray>> &data) {
        NoteDropZone *zone = at && noteOf(data) ? zoneAt(*at) : nullptr;
        if (m_targeted && m_targeted != zone) {
            m_targeted->setTargeted(false);
        }
        m_targeted = zone;
        if (zone) {
            zone->setTargeted(true);
        }
    };
    ports.drop = [zoneAt, noteOf](Point at, const QList<std::pair<QString, QByteArray>> &data) {
        const std::optional<QByteArray> note = noteOf(data);
        NoteDropZone *zone = note ? zoneAt(at) : nullptr;
        return zone && zone->take(*note);
    };
    ImageWindow *image = m_image.get();
    ports.showDragImage = [image](const QImage &picture, const Rect &frame) { image->showImage(picture, frame); };
    ports.hideDragImage = [image] { image->hide(); };
    m_view = std::make_unique<TearOffView>(std::move(ports));
}

TearOffArea::~TearOffArea()
{
    m_view.reset();
}

void TearOffArea::mousePressEvent(QMouseEvent *event)
{
    if (!TearOffView::takesPress(event->button(), event->modifiers())) {
        event->ignore();
        return;
    }
    m_view->pressed(fromQt(event->globalPosition(), primaryScreenHeight()), event->modifiers());
    event->accept();
}

void TearOffArea::mouseMoveEvent(QMouseEvent *event)
{
    // Once a drag is under way the pointer is read on the clock, also where
    // the events stop coming (outside every window of ours).
    if (!m_view->isDragging()) {
        m_view->moved(fromQt(event->globalPosition(), primaryScreenHeight()));
        // A list around the row would take the pointer for its own scrolling
        // and end the drag where it started: the drag keeps it.
        setKeepMouseGrab(m_view->isDragging());
    }
}

void TearOffArea::mouseReleaseEvent(QMouseEvent *)
{
    setKeepMouseGrab(false);
    m_view->released();
}

void TearOffArea::mouseUngrabEvent()
{
    // A press taken away before its release (a menu, a window going) ends as
    // released, so a drag never outlives its button.
    setKeepMouseGrab(false);
    if (m_view->isDragging()) {
        m_view->released();
    }
}

} // namespace vx
