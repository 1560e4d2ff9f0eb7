#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

namespace vx {

// People's photos, whose addresses other people choose: fetched by the
// application itself only over https from a public address (never this
// machine or the local network, and no redirect elsewhere), no more than a
// bounded number of bytes, and decoded only when the picture's size is
// bounded too. A photo that fails any of these is not shown: the initials
// stay.
namespace AvatarImages {

// "image://avatar/…": the provider's id.
constexpr auto kProviderId = "avatar";
// A photo's file is at most this many bytes.
constexpr qint64 kMaxBytes = 512 * 1024;
// A photo is decoded only when neither side exceeds this many pixels.
constexpr int kMaxSide = 2048;

// The address the views load `photo` from; empty for none.
QUrl source(const QUrl &photo);
// The photo's address back from the provider's id.
QUrl photoOf(const QString &id);
// The photo in `bytes`, scaled to fit `requested` when given; none when the
// bytes are too many, not a picture, or a picture larger than the bound.
std::optional<QImage> decode(const QByteArray &bytes, const QSize &requested);

} // namespace AvatarImages

// Serves "image://avatar/<photo address>" to the views.
class AvatarImageProvider final : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

} // namespace vx
