/*
 * Follows an avatar from the photo address somebody set to the picture a view shows: which host
 * addresses count as public, which bytes may be decoded, and how an address passes through the
 * image provider. The photo address is packed into an image source, recovered from the provider
 * id, and refused when it does not lead to a public host. The last test has to wait, because a
 * response reports its outcome through a signal.
 */
#include "sharing/avatar_images.h"

#include "platform/public_address.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace vx {
namespace {

TEST(PublicAddress, OnlyTheInternetsAddressesArePublic)
{
    struct Case {
        const char *address;
        bool isPublic;
    };
    const Case cases[] = {
        {"93.184.216.34", true},
        {"2606:2800:220:1:248:1893:25c8:1946", true},
        {"127.0.0.1", false},
        {"127.8.9.10", false},
        {"0.0.0.0", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"172.32.0.1", true},
        {"192.168.1.20", false},
        {"100.64.0.1", false},
        {"169.254.169.254", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"::1", false},
        {"::", false},
        {"fe80::1", false},
        {"fd12:3456::1", false},
        {"::ffff:192.168.1.1", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:93.184.216.34", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isPublicAddress(QHostAddress(QString::fromLatin1(c.address))), c.isPublic) << c.address;
    }
    EXPECT_FALSE(isPublicAddress(QHostAddress()));
}

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(AvatarImages, OnlyABoundedPictureIsDecoded)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize requested;
        std::optional<QSize> decoded;
    };
    const int side = AvatarImages::kMaxSide;
    // Scaling covers the requested box and keeps the proportions: 96x64 asked for at 48x48 uses
    // the larger of 48/96 and 48/64, 0.75, which gives 72x48. The padded case is a small 8x8
    // picture, so its sides cannot be what refuses it, only its byte count.
    const std::vector<Case> cases{
        {"a photo, scaled to what is shown", png({96, 64}), {48, 48}, QSize(72, 48)},
        {"a photo smaller than asked stays as it is", png({20, 20}), {48, 48}, QSize(20, 20)},
        {"at the bound", png({side, 1}), {}, QSize(side, 1)},
        {"wider than the bound", png({side + 1, 1}), {48, 48}, std::nullopt},
        {"taller than the bound", png({1, side * 8}), {48, 48}, std::nullopt},
        {"more bytes than the bound", png({8, 8}) + QByteArray(AvatarImages::kMaxBytes, '\0'), {48, 48}, std::nullopt},
        {"not a picture", QByteArray("<svg onload=alert(1)>"), {48, 48}, std::nullopt},
        {"nothing", QByteArray(), {48, 48}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> image = AvatarImages::decode(c.bytes, c.requested);
        ASSERT_EQ(image.has_value(), c.decoded.has_value());
        if (image) {
            EXPECT_EQ(image->size(), *c.decoded);
        }
    }
}

// The id an image provider is asked for, as the views derive it from the
// address they load.
QString providerId(const QUrl &source)
{
    return source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

TEST(AvatarImages, TheViewsLoadThePhotoThroughTheProvider)
{
    // The space, the query and the escaped slash have to come back unchanged from the round trip.
    const QUrl photo("https://photos.example.test/a b.png?size=2&x=%2F");
    const QUrl source = AvatarImages::source(photo);
    EXPECT_EQ(source.scheme(), "image");
    EXPECT_EQ(source.host(), "avatar");
    EXPECT_EQ(AvatarImages::photoOf(providerId(source)), photo);
    EXPECT_TRUE(AvatarImages::source(QUrl()).isEmpty());
}

// An address of this machine or of the local network is never asked for the
// photo, whatever its name: the person who set it would reach, through the
// viewer's application, what only the viewer's machine reaches.
TEST(AvatarImages, NoAddressButAPublicOneIsFetched)
{
    QTcpServer local;
    ASSERT_TRUE(local.listen(QHostAddress::LocalHost));
    const QString port = QString::number(local.serverPort());
    const QStringList photos{
        "https://127.0.0.1:" + port + "/a.png",
        "https://localhost:" + port + "/a.png",
        "https://[::ffff:127.0.0.1]:" + port + "/a.png",
        "https://10.0.0.1:" + port + "/a.png",
        "https://169.254.169.254/latest/meta-data",
        "http://127.0.0.1:" + port + "/a.png",
        "file:///etc/passwd",
    };
    AvatarImageProvider provider;
    for (const QString &photo : photos) {
        SCOPED_TRACE(photo.toStdString());
        std::unique_ptr<QQuickImageResponse> response(
            provider.requestImageResponse(providerId(AvatarImages::source(QUrl(photo))), QSize(48, 48)));
        bool finished = false;
        // The flag sees only a signal emitted after this connect, so a response must not finish
        // inside the request call.
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&finished] { finished = true; });
        ASSERT_TRUE(test::waitUntil([&] { return finished; }));
        EXPECT_FALSE(response->errorString().isEmpty());
    }
    EXPECT_FALSE(local.hasPendingConnections());
    // Polls once without blocking, to catch a connection the event loop has not yet accepted.
    EXPECT_FALSE(local.waitForNewConnection(0));
}

} // namespace
} // namespace vx
