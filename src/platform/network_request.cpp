#include "platform/network_request.h"

#include <algorithm>

namespace vx {

QNetworkRequest networkRequestOf(const HttpRequest &request, const QSslConfiguration &ssl)
{
    QNetworkRequest result(request.url);
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    result.setTransferTimeout(static_cast<int>(std::max<qint64>(0, request.timeout.count())));
    result.setSslConfiguration(ssl);
    for (const auto &[name, value] : request.headers) {
        result.setRawHeader(name, value);
    }
    return result;
}

} // namespace vx
