/*
 * Takes pictures of displays through Qt's screen grab and paints the pointer in from the XFixes
 * extension. Nothing is cached: each call asks Qt for the current screens and the X11 connection.
 * Without such a connection the object still exists, but lists no displays and gives null
 * pictures. A caller that hides its own windows calls `settle` before `picture`.
 */
#include "platform/screen_capture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace vx {

namespace {

// Null before the application object exists and on any platform other than X11. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

class X11ScreenCapture final : public ScreenCapture {
public:
    bool available() const override { return x11Connection() != nullptr && !QGuiApplication::screens().isEmpty(); }

    QList<CaptureDisplay> displays() const override
    {
        QList<CaptureDisplay> list;
        if (!available()) {
            return list;
        }
        for (const QScreen *screen : QGuiApplication::screens()) {
            list.append({screen->geometry(), screen->devicePixelRatio()});
        }
        return list;
    }

    // The index counts in the same screen order as `displays` and `picture`. With no primary
    // screen the search gives -1, which becomes none.
    std::optional<int> primary() const override
    {
        const qsizetype index = QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen());
        return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
    }

    QPoint pointer() const override { return QCursor::pos(); }

    void settle() override
    {
        // One round trip: the server has handled every request before it
        // answers, the unmaps among them.
        if (xcb_connection_t *connection = x11Connection()) {
            // The focus itself is of no interest. The reply is allocated by xcb and has to be
            // freed; a null one, after a connection error, is harmless to free.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
    }

    QImage picture(int index) override
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        // The index may come from an earlier `displays` call, and a screen can have been unplugged
        // since.
        if (index < 0 || index >= screens.size() || !available()) {
            return {};
        }
        QScreen *screen = screens.at(index);
        // Window 0 stands for the whole screen rather than one window.
        QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (!image.isNull()) {
            drawPointer(image, screen->geometry(), screen->devicePixelRatio());
        }
        return image;
    }

private:
    static void drawPointer(QImage &image, const QRect &frame, double ratio)
    {
        xcb_connection_t *connection = x11Connection();
        // This data is cached and owned by xcb, so unlike the replies below it is not freed.
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!extension || !extension->present) {
            return;
        }
        // XFixes expects a client to announce its version before any other request; the answer is
        // not needed.
        std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
        auto *reply = xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr);
        if (!reply) {
            return;
        }
        const int width = reply->width;
        const int height = reply->height;
        const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
        if (width > 0 && height > 0 && pixels) {
            // The cursor's pixels are premultiplied ARGB, one 32-bit value each.
            const QImage cursor(reinterpret_cast<const uchar *>(pixels), width, height, width * 4,
                QImage::Format_ARGB32_Premultiplied);
            // The reply's position is that of the hot spot, so the hot spot's offset is taken off
            // to find the corner, then the display's origin. At ratio 1, a pointer at x 2000 with
            // hot spot 4 on a display starting at 1920 lands at 76.
            const QPointF topLeft((reply->x - reply->xhot - frame.x() * ratio), (reply->y - reply->yhot - frame.y() * ratio));
            // Leaves the picture alone when the pointer is on another display; one that is partly
            // inside is drawn and clipped by the painter.
            if (QRectF(topLeft, QSizeF(width, height)).intersects(QRectF(image.rect()))) {
                QPainter painter(&image);
                painter.drawImage(topLeft, cursor);
            }
        }
        // Not earlier: `cursor` wraps the reply's pixels without copying them.
        std::free(reply);
    }
};

} // namespace

std::unique_ptr<ScreenCapture> ScreenCapture::live()
{
    return std::make_unique<X11ScreenCapture>();
}

} // namespace vx
