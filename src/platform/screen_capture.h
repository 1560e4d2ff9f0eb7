#pragma once

#include "platform/error.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>

namespace vx {

// One display as the windowing system lists it: its frame in logical
// coordinates and how many device pixels a logical pixel covers.
struct CaptureDisplay {
    QRect frame;
    double devicePixelRatio = 1;

    bool operator==(const CaptureDisplay &) const = default;
};

// Pictures of what a display shows. On X11 the whole screen content is read
// from the server; without X11 screens nothing can be captured.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Whether this desktop lets the application read the screen.
    virtual bool available() const = 0;
    // The displays in the system's order; the primary one's index.
    virtual QList<CaptureDisplay> displays() const = 0;
    virtual std::optional<int> primary() const = 0;
    // The pointer in global logical coordinates.
    virtual QPoint pointer() const = 0;
    // Has the windowing system carry out what it was asked so far (windows
    // just hidden leave the screen), without handling any event; the windows
    // that come to light still need a moment to repaint.
    virtual void settle() = 0;
    // What display `index` shows, at device pixels, with the pointer drawn in
    // when it is over that display; null when the picture cannot be taken.
    virtual QImage picture(int index) = 0;

    static std::unique_ptr<ScreenCapture> live();
};

} // namespace vx

namespace vx {

// The windowing system could not give a picture of the display.
class ScreenCaptureError : public Error {
public:
    explicit ScreenCaptureError(QString text) : m_text(std::move(text)) {}
    QString describe() const override { return m_text; }

private:
    QString m_text;
};

} // namespace vx
