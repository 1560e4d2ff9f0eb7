#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

namespace vx {

// Shows an image large over the screen, zooming from its thumbnail, until the
// user dismisses it; `onClose` runs once when it has closed.
class ImageOverlayPresenting {
public:
    virtual ~ImageOverlayPresenting() = default;
    virtual void show(const QImage &image, const QRectF &from, std::function<void()> onClose) = 0;
};

// Shows a file while a key is held; `onRelease` runs when the user lets go.
class ImagePeekPresenting {
public:
    virtual ~ImagePeekPresenting() = default;
    virtual void show(const QString &file, std::function<void()> onRelease) = 0;
    virtual void hide() = 0;
};

} // namespace vx
