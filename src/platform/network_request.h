#pragma once

#include "platform/http_transport.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

namespace vx {

// The Qt request for one of ours: redirects left to the caller, nothing
// cached, the request's own time-out and headers, over `ssl`.
QNetworkRequest networkRequestOf(const HttpRequest &request, const QSslConfiguration &ssl);

} // namespace vx
