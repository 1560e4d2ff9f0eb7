#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace vx {

// The TLS settings of the live transports. Without extra CAs it is Qt's
// default, which loads the system's roots when it needs them. Extra CAs are
// trusted on top of the system's roots, never instead of them: Qt switches
// the on-demand loading off as soon as any CA is added, even none at all.
// The system's roots are read once per process, however many transports ask.
QSslConfiguration trustedSslConfiguration(const QList<QSslCertificate> &extraCAs);

// Starts reading the system's roots on a worker thread, for a process that
// will trust extra CAs: the first transport then finds them read (or waits
// for the read under way) instead of reading them on the main thread.
void readSystemRootsAhead();

} // namespace vx
