#include "platform/tls_trust.h"

#include <QThreadPool>

#include <mutex>

namespace vx {

namespace {

// Reading and parsing every root of the system takes a good part of a second
// on a busy machine: done once, by whichever thread asks first; a second
// asker waits for that read.
const QList<QSslCertificate> &systemRoots()
{
    static std::once_flag once;
    static QList<QSslCertificate> roots;
    std::call_once(once, [] { roots = QSslConfiguration::systemCaCertificates(); });
    return roots;
}

} // namespace

QSslConfiguration trustedSslConfiguration(const QList<QSslCertificate> &extraCAs)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (extraCAs.isEmpty()) {
        return configuration;
    }
    QList<QSslCertificate> roots = systemRoots();
    for (const QSslCertificate &extra : extraCAs) {
        if (!roots.contains(extra)) {
            roots.append(extra);
        }
    }
    configuration.setCaCertificates(roots);
    return configuration;
}

void readSystemRootsAhead()
{
    // The global pool waits for its tasks before the application object goes.
    QThreadPool::globalInstance()->start([] { systemRoots(); });
}

} // namespace vx
