#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace vx {

// The TLS settings of the live transports. Without extra CAs it is Qt's
// default, which loads the system's roots when it needs them. Extra CAs are
// trusted on top of the system's roots, never instead of them: Qt switches
// the on-demand loading off as soon as any CA is added, even none at all.
QSslConfiguration trustedSslConfiguration(const QList<QSslCertificate> &extraCAs);

} // namespace vx
