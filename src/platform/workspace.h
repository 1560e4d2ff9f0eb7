#pragma once

#include <QUrl>

namespace vx {

// Opens `url` with the desktop's handler for it (a web address in the
// user's browser).
void openExternalUrl(const QUrl &url);

} // namespace vx
