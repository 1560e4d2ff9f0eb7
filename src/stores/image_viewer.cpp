/*
 * Runs the two gestures on an embedded image: zooming it open in an overlay, and peeking at it
 * through a temporary file shown in a panel. Both are coroutines that mark themselves under way
 * before awaiting the loader, then check that the viewer still exists before touching a member.
 * One flag guards opening until the overlay's callback clears it. Peeking moves from idle to
 * loading to shown, and release returns it to idle from either state.
 */
#include "stores/image_viewer.h"

#include "platform/error.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

const QString kPeekDirectory = QStringLiteral("peek");
const QString kDefaultBaseName = QStringLiteral("image");
const QString kDefaultExtension = QStringLiteral("png");

// A piece's extension: what follows its last full stop, unless that stop
// starts the piece (a name like ".png" has none).
qsizetype extensionDot(const QString &piece)
{
    const qsizetype dot = piece.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

} // namespace

ImageViewer::ImageViewer(std::shared_ptr<ImageOverlayPresenting> overlay,
                         std::shared_ptr<ImagePeekPresenting> peekPanel, QString directory)
    : m_overlay(std::move(overlay)), m_peekPanel(std::move(peekPanel)), m_directory(std::move(directory))
{
}

ImageViewer::~ImageViewer()
{
    *m_alive = false;
}

QString ImageViewer::peekDirectory()
{
    return Paths::live().cache(kPeekDirectory);
}

QCoro::Task<> ImageViewer::open(QString src, QRectF from, Loader load)
{
    if (m_overlayBusy) {
        co_return;
    }
    m_overlayBusy = true;
    // The coroutine keeps its own reference to the flag, because the viewer, and m_alive with it,
    // may be destroyed while the load is awaited.
    const auto alive = m_alive;
    std::optional<MediaFile> file;
    try {
        file = co_await load(src);
    } catch (const Error &) {
        // Ends the gesture silently.
    }
    if (!*alive) {
        co_return;
    }
    QImage image;
    if (!file || !image.loadFromData(file->bytes) || image.isNull()) {
        m_overlayBusy = false;
        co_return;
    }
    // The overlay may hold its callback longer than the viewer lives, so the callback acts only if
    // the flag still exists and is true.
    const std::weak_ptr<bool> viewer = alive;
    m_overlay->show(image, from, [this, viewer] {
        if (const auto present = viewer.lock(); present && *present) {
            m_overlayBusy = false;
        }
    });
}

QCoro::Task<> ImageViewer::peek(QString src, bool down, Loader load)
{
    if (!down) {
        release();
        co_return;
    }
    if (!std::holds_alternative<std::monostate>(m_peekState)) {
        co_return;
    }
    // Tells this press from a later one: if the key goes up and down again during a slow load, the
    // state holds the second token, and the first load finds a mismatch and drops its file.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_peekState = Loading{token};
    const auto alive = m_alive;
    std::optional<MediaFile> file;
    try {
        file = co_await load(src);
    } catch (const Error &) {
        // Ends the gesture silently.
    }
    if (!*alive) {
        co_return;
    }
    // The key came up (or another peek began) while loading: the result is
    // thrown away.
    const auto *loading = std::get_if<Loading>(&m_peekState);
    if (!loading || loading->token != token) {
        co_return;
    }
    if (!file) {
        m_peekState = std::monostate{};
        co_return;
    }
    const QString path = m_directory + QLatin1Char('/') + peekFileName(src, file->mime);
    // Done once per viewer, and before ensurePrivateDir, since the sweep removes the directory
    // itself.
    if (!m_swept) {
        // Clears what an earlier run left behind.
        m_swept = true;
        QDir(m_directory).removeRecursively();
    }
    if (!ensurePrivateDir(m_directory) || !writeFileAtomically(path, file->bytes)) {
        m_peekState = std::monostate{};
        co_return;
    }
    m_peekState = Shown{path};
    const std::weak_ptr<bool> viewer = alive;
    m_peekPanel->show(path, [this, viewer] {
        if (const auto present = viewer.lock(); present && *present) {
            release();
        }
    });
}

void ImageViewer::release()
{
    if (const auto *shown = std::get_if<Shown>(&m_peekState)) {
        // Copied first, since assigning the new state destroys the Shown that holds the path. The
        // state is idle before hide, so a callback made from there finds nothing left to release.
        const QString file = shown->file;
        m_peekState = std::monostate{};
        m_peekPanel->hide();
        QFile::remove(file);
        return;
    }
    m_peekState = std::monostate{};
}

QRectF ImageViewer::fit(const QSizeF &size, const QRectF &rect, qreal margin)
{
    const QRectF inset = rect.adjusted(margin, margin, -margin, -margin);
    if (size.width() <= 0 || size.height() <= 0 || inset.width() <= 0 || inset.height() <= 0) {
        return {};
    }
    // The smallest ratio fits both sides, and the 1 prevents enlarging. A 4000 by 2000 image in a
    // 1920 by 1080 rectangle at the origin with margin 48 has 1824 by 984 to fill: the ratios are
    // 0.492 and 0.456, giving 1824 by 912 at (48, 84).
    const qreal scale = std::min({inset.height() / size.height(), inset.width() / size.width(), qreal(1)});
    // std::round takes halves away from zero.
    const qreal width = std::round(size.width() * scale);
    const qreal height = std::round(size.height() * scale);
    const QPointF centre = inset.center();
    return {std::round(centre.x() - width / 2), std::round(centre.y() - height / 2), width, height};
}

QString ImageViewer::peekFileName(const QString &key, const QString &mime)
{
    const QStringList pieces = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString piece = pieces.isEmpty() ? kDefaultBaseName : pieces.last();
    const qsizetype dot = extensionDot(piece);
    QString base = dot < 0 ? piece : piece.left(dot);
    if (base.isEmpty()) {
        base = kDefaultBaseName;
    }
    static const QHash<QString, QString> imageExtensions{
        {QStringLiteral("image/png"), QStringLiteral("png")},   {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},   {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/heic"), QStringLiteral("heic")},
    };
    // A listed media type overrides the key's extension: "a/photo.JPEG" with image/jpeg gives
    // "photo.jpg". Other types keep the piece's own in lower case, and "scan." ends as "scan.png".
    QString extension = imageExtensions.value(mime.toLower());
    if (extension.isEmpty()) {
        extension = dot < 0 ? QString() : piece.mid(dot + 1).toLower();
    }
    if (extension.isEmpty()) {
        extension = kDefaultExtension;
    }
    return base + QLatin1Char('.') + extension;
}

} // namespace vx
