#pragma once

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/screen_capture.h"

#include <QByteArray>
#include <QSize>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vx {

// The failures of a screen grab: the screen cannot be read, the system
// lists no display, or JPEG encoding gave nothing.
class ScreenGrabError : public Error {
public:
    enum class Kind { PermissionDenied, NoDisplay, EncodeFailed };

    static ScreenGrabError permissionDenied() { return ScreenGrabError(Kind::PermissionDenied); }
    static ScreenGrabError noDisplay() { return ScreenGrabError(Kind::NoDisplay); }
    static ScreenGrabError encodeFailed() { return ScreenGrabError(Kind::EncodeFailed); }

    Kind kind() const { return m_kind; }
    QString describe() const override;
    bool operator==(const ScreenGrabError &other) const { return m_kind == other.m_kind; }

private:
    explicit ScreenGrabError(Kind kind) : m_kind(kind) {}
    Kind m_kind;
};

// Takes a picture of what the user looks at, for a question to the copilot.
class ScreenGrabbing {
public:
    virtual ~ScreenGrabbing() = default;
    // JPEG bytes; throws ScreenGrabError or the platform's ScreenCaptureError.
    virtual QCoro::Task<QByteArray> grab() = 0;
};

// One still of the display under the pointer (else the primary one, else
// the first), the pointer drawn in, as JPEG of quality 70, twice the
// display's width in logical pixels but at most `maxWidth` wide. The
// application's own windows are kept out through the hook, which hides them
// and returns what shows them again; the picture waits kRepaint on the clock
// for what they covered to repaint, while the application's events run as
// usual (nothing runs them from inside the grab).
class ScreenGrab : public ScreenGrabbing {
public:
    using HideOwnWindows = std::function<std::function<void()>()>;
    static constexpr Millis kRepaint{150};

    ScreenGrab(int maxWidth, std::shared_ptr<Clock> clock, std::shared_ptr<ScreenCapture> capture = ScreenCapture::live());

    int maxWidth() const { return m_maxWidth; }
    void setHideOwnWindows(HideOwnWindows hook) { m_hideOwnWindows = std::move(hook); }

    QCoro::Task<QByteArray> grab() override;

    // The image size for a display of `points` logical pixels: twice its
    // width but at most maxWidth, the height in proportion (integer
    // division, the width taken as at least 1), both at least 1.
    static QSize imageSize(QSize points, int maxWidth);
    // Which display to take: the first whose frame holds the pointer, else
    // the primary one, else the first; none without displays.
    static std::optional<int> displayIndex(const QList<CaptureDisplay> &displays, QPoint pointer,
        std::optional<int> primary);

private:
    int m_maxWidth;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<ScreenCapture> m_capture;
    HideOwnWindows m_hideOwnWindows;
};

} // namespace vx
