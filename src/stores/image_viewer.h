#pragma once

#include "stores/image_presenting.h"
#include "stores/image_store.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <variant>

namespace vx {

// The two gestures a sticky's editor page asks for on an embedded image:
// open (the zoom overlay) and peek (the file shown while a key is held,
// through a temporary file in the peek directory). One for the application.
// Main thread only.
class ImageViewer {
public:
    // Loads a stored file by key; throws on failure.
    using Loader = std::function<QCoro::Task<MediaFile>(QString key)>;

    // The overlay and peek margin from the screen's visible edges, in points.
    static constexpr qreal kOverlayMargin = 48;

    ImageViewer(std::shared_ptr<ImageOverlayPresenting> overlay, std::shared_ptr<ImagePeekPresenting> peekPanel,
                QString directory);
    ~ImageViewer();
    ImageViewer(const ImageViewer &) = delete;
    ImageViewer &operator=(const ImageViewer &) = delete;

    // Where the application's viewer writes the files it peeks at: under the caches.
    static QString peekDirectory();

    // Opens the image of `src` zooming from `from` (screen coordinates).
    // Ignored while another image is open or opening; a load failure or bytes
    // that are no image end it silently.
    QCoro::Task<> open(QString src, QRectF from, Loader load);
    // The held-key peek: `down` true when the key went down, false when it
    // came up. Repeats while a peek is loading or shown are ignored; a key up
    // before the load ends means nothing is written or shown.
    QCoro::Task<> peek(QString src, bool down, Loader load);

    bool overlayBusy() const { return m_overlayBusy; }

    // `size` scaled to fit `rect` inset by `margin` on every side, never
    // enlarged, centred, with whole-number origin and size; the zero rectangle
    // when either has no area.
    static QRectF fit(const QSizeF &size, const QRectF &rect, qreal margin);
    // The peek file's name: the key's last piece without its extension, and
    // an extension from the media type (or the piece's own). Never a path.
    static QString peekFileName(const QString &key, const QString &mime);

private:
    struct Loading {
        QString token;
    };
    struct Shown {
        QString file;
    };
    using PeekState = std::variant<std::monostate, Loading, Shown>;
    void release();

    std::shared_ptr<ImageOverlayPresenting> m_overlay;
    std::shared_ptr<ImagePeekPresenting> m_peekPanel;
    QString m_directory;
    bool m_overlayBusy = false;
    PeekState m_peekState;
    bool m_swept = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
