/*
 * Loads photos for the views through an asynchronous image provider. source() packs a photo's
 * address into an image URL; requestImageResponse() unpacks it with photoOf() and creates one
 * AvatarResponse for the request. That response looks up the host, checks its addresses, downloads
 * under a byte bound and decodes the result. A step that refuses the photo reports through fail(),
 * and m_done makes the first outcome the final one.
 */
#include "sharing/avatar_images.h"

#include "platform/public_address.h"

#include <QBuffer>
#include <QHostInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vx {

namespace AvatarImages {

QUrl source(const QUrl &photo)
{
    if (photo.isEmpty()) {
        return {};
    }
    return QUrl(QStringLiteral("image://%1/").arg(QLatin1String(kProviderId))
                + QString::fromLatin1(photo.toEncoded().toPercentEncoding()));
}

QUrl photoOf(const QString &id)
{
    // Strict mode makes a malformed address an invalid URL, which the constructor of
    // AvatarResponse refuses.
    return QUrl::fromEncoded(QByteArray::fromPercentEncoding(id.toLatin1()), QUrl::StrictMode);
}

std::optional<QImage> decode(const QByteArray &bytes, const QSize &requested)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes) {
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header says how large the picture is before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) {
        return std::nullopt;
    }
    if (requested.isValid() && !requested.isEmpty()) {
        // The picture is scaled to cover the requested area: 1000 x 500 asked for at 100 x 100
        // becomes 200 x 100. Bounding by the original size prevents enlargement, so 50 x 50 stays
        // as it is.
        reader.setScaledSize(size.scaled(requested, Qt::KeepAspectRatioByExpanding).boundedTo(size));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

} // namespace AvatarImages

namespace {

// One photo: the host's addresses checked, then the file fetched within its
// bound, then decoded; finished once, with the picture or an error.
class AvatarResponse final : public QQuickImageResponse {
public:
    AvatarResponse(const QUrl &photo, const QSize &requested) : m_photo(photo), m_requested(requested)
    {
        if (photo.scheme() != QLatin1String("https") || photo.host().isEmpty() || !photo.isValid()) {
            fail(QStringLiteral("not an https address"));
            return;
        }
        // The lookup answers later, when the view may already have dropped this response.
        QPointer<AvatarResponse> self(this);
        QHostInfo::lookupHost(photo.host(), this, [self](const QHostInfo &info) {
            if (self) {
                self->resolved(info);
            }
        });
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    void cancel() override
    {
        if (m_reply) {
            // Aborting makes the reply emit finished, so the response still ends through finish()
            // and its owner is told.
            m_reply->abort();
        }
    }

private:
    void resolved(const QHostInfo &info)
    {
        const QList<QHostAddress> addresses = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
            fail(QStringLiteral("host not found"));
            return;
        }
        // One address that is not public is enough to refuse the host, even when its others are
        // public.
        for (const QHostAddress &address : addresses) {
            if (!isPublicAddress(address)) {
                fail(QStringLiteral("not a public address"));
                return;
            }
        }
        QNetworkRequest request(m_photo);
        // A redirect could lead anywhere, the local network included.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        m_network = new QNetworkAccessManager(this);
        m_reply = m_network->get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { take(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

    void take()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the bound stops the download at once; counting the bytes kept and
        // waiting catches a length that is absent or too low.
        if ((length.isValid() && length.toLongLong() > AvatarImages::kMaxBytes)
            || m_bytes.size() + m_reply->bytesAvailable() > AvatarImages::kMaxBytes) {
            // Set before abort(), because that emits finished and finish() may run before the call
            // returns; it reads this flag to choose the error text.
            m_tooLarge = true;
            m_reply->abort();
            return;
        }
        m_bytes += m_reply->readAll();
    }

    void finish()
    {
        if (m_done) {
            return;
        }
        // Collects what arrived after the last readyRead. This can still exceed the bound, which
        // is why m_tooLarge is tested again below.
        if (!m_tooLarge && m_reply->error() == QNetworkReply::NoError) {
            take();
        }
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Redirects are not followed, so a 3xx reply can arrive without a network error; the
        // status test is what refuses it.
        if (m_tooLarge || m_reply->error() != QNetworkReply::NoError || status != 200) {
            fail(m_tooLarge ? QStringLiteral("file too large") : QStringLiteral("not fetched"));
            return;
        }
        const std::optional<QImage> image = AvatarImages::decode(m_bytes, m_requested);
        if (!image) {
            fail(QStringLiteral("not a picture within bounds"));
            return;
        }
        m_image = *image;
        m_done = true;
        // This point is reached after the constructor has returned, so the signal can be emitted
        // directly; fail() may run inside the constructor and has to queue it.
        emit finished();
    }

    void fail(const QString &why)
    {
        if (m_done) {
            return;
        }
        m_done = true;
        m_error = why;
        // Told after the view has connected to the response.
        QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
    }

    QUrl m_photo;
    QSize m_requested;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_bytes;
    bool m_tooLarge = false;
    bool m_done = false;
    QImage m_image;
    QString m_error;
};

} // namespace

QQuickImageResponse *AvatarImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return new AvatarResponse(AvatarImages::photoOf(id), requestedSize);
}

} // namespace vx
