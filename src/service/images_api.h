#pragma once

#include "service/download.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// Uploaded files and the read-only files the editor pages embed: stored
// images by key, site icons, link previews and board assets. Every call
// throws APIError.
class ImagesAPI {
public:
    virtual ~ImagesAPI() = default;

    // Uploads the bytes as one file of type `mime` and answers its key;
    // `shareWithBoard` makes the file readable by the board's members.
    virtual QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) = 0;
    virtual QCoro::Task<Download> image(QString key) = 0;
    virtual QCoro::Task<Download> favicon(QString domain) = 0;
    // The preview of the page at `page`; its image instead of its data when
    // `image` is true.
    virtual QCoro::Task<Download> linkPreview(QString page, bool image) = 0;
    virtual QCoro::Task<Download> boardAsset(QString boardId, QString src) = 0;
};

} // namespace vx
