#include "platform/tls_trust.h"

namespace vx {

QSslConfiguration trustedSslConfiguration(const QList<QSslCertificate> &extraCAs)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (extraCAs.isEmpty()) {
        return configuration;
    }
    QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    for (const QSslCertificate &extra : extraCAs) {
        if (!roots.contains(extra)) {
            roots.append(extra);
        }
    }
    configuration.setCaCertificates(roots);
    return configuration;
}

} // namespace vx
