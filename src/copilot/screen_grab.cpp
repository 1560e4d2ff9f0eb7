#include "copilot/screen_grab.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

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

ScreenGrab::ScreenGrab(int maxWidth, std::shared_ptr<ScreenCapture> capture)
    : m_maxWidth(maxWidth), m_capture(std::move(capture))
{
}

QSize ScreenGrab::imageSize(QSize pixels, int maxWidth)
{
    const int width = std::max(1, std::min(pixels.width(), maxWidth));
    const qint64 height = qint64(width) * pixels.height() / std::max(1, pixels.width());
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
    const CaptureDisplay &display = displays.at(*index);
    const QSize pixels(int(std::lround(display.frame.width() * display.devicePixelRatio)),
        int(std::lround(display.frame.height() * display.devicePixelRatio)));
    const QSize size = imageSize(pixels, m_maxWidth);

    QImage picture;
    {
        std::function<void()> showAgain = m_hideOwnWindows ? m_hideOwnWindows() : nullptr;
        struct Restore {
            std::function<void()> &work;
            ~Restore()
            {
                if (work) {
                    work();
                }
            }
        } restore{showAgain};
        if (showAgain) {
            m_capture->settle();
        }
        picture = m_capture->picture(*index);
    }
    if (picture.isNull()) {
        throw ScreenCaptureError(QStringLiteral("screenshot failed"));
    }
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
