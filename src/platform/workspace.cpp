/*
 * Hands a URL to the desktop and, on failure, logs only its scheme and host, leaving path and
 * query out.
 */
#include "platform/workspace.h"

#include "platform/logging.h"

#include <QDesktopServices>

namespace vx {

void openExternalUrl(const QUrl &url)
{
    if (!QDesktopServices::openUrl(url)) {
        qCInfo(lcApp).noquote() << "não deu para abrir" << url.scheme() + QStringLiteral("://") + url.host();
    }
}

} // namespace vx
