/*
 * Makes one still in a single coroutine: grab() checks access, picks a display, works out the
 * target size, hides the application's windows if a hook is set, takes the picture, shows them
 * again, then scales and encodes. The size and the display choice are static functions of their
 * arguments alone, so they can be checked without a screen. Failures leave as exceptions, which
 * reach the caller when it awaits the task.
 */
#include "copilot/screen_grab.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

namespace vx {

namespace {
constexpr int kJpegQuality = 70;
} // namespace

QString ScreenGrabError::describe() const
{
    switch (m_kind) {
    case Kind::PermissionDenied:
        return QStringLiteral("permissionDenied");
    case Kind::NoDisplay:
        return QStringLiteral("noDisplay");
    case Kind::EncodeFailed:
        return QStringLiteral("encodeFailed");
    }
    return {};
}

ScreenGrab::ScreenGrab(int maxWidth, std::shared_ptr<Clock> clock, std::shared_ptr<ScreenCapture> capture)
    : m_maxWidth(maxWidth), m_clock(std::move(clock)), m_capture(std::move(capture))
{
}

QSize ScreenGrab::imageSize(QSize points, int maxWidth)
{
    // A 1920 by 1080 display with maxWidth 1600 gives min(3840, 1600) = 1600 wide and 1600 * 1080
    // / 1920 = 900 high.
    const int width = std::max(1, std::min(2 * points.width(), maxWidth));
    const qint64 height = qint64(width) * points.height() / std::max(1, points.width());
    return {width, int(std::max<qint64>(1, height))};
}

std::optional<int> ScreenGrab::displayIndex(const QList<CaptureDisplay> &displays, QPoint pointer,
    std::optional<int> primary)
{
    if (displays.isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < displays.size(); ++i) {
        if (displays.at(i).frame.contains(pointer)) {
            return int(i);
        }
    }
    // A primary index outside the list is passed over, so grab() can use the result with at()
    // unchecked.
    if (primary && *primary >= 0 && *primary < displays.size()) {
        return primary;
    }
    return 0;
}

QCoro::Task<QByteArray> ScreenGrab::grab()
{
    if (!m_capture->available()) {
        throw ScreenGrabError::permissionDenied();
    }
    const QList<CaptureDisplay> displays = m_capture->displays();
    const auto index = displayIndex(displays, m_capture->pointer(), m_capture->primary());
    if (!index) {
        throw ScreenGrabError::noDisplay();
    }
    const QSize size = imageSize(displays.at(*index).frame.size(), m_maxWidth);

    QImage picture;
    {
        // Shown again however the grab ends, an exception included.
        struct Restore {
            std::function<void()> work;
            ~Restore()
            {
                if (work) {
                    work();
                }
            }
        } restore{m_hideOwnWindows ? m_hideOwnWindows() : nullptr};
        // When nothing was hidden there is nothing to repaint, and the picture is taken without
        // the wait.
        if (restore.work) {
            m_capture->settle();
            co_await m_clock->sleep(kRepaint);
        }
        picture = m_capture->picture(*index);
    }
    if (picture.isNull()) {
        throw ScreenCaptureError(QStringLiteral("screenshot failed"));
    }
    // The ratio is ignored because `size` already carries it, rounded to whole pixels.
    const QImage scaled = picture.size() == size
        ? picture
        : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(scaled) || bytes.isEmpty()) {
        throw ScreenGrabError::encodeFailed();
    }
    co_return bytes;
}

} // namespace vx
