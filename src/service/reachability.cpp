#include "service/reachability.h"

#include "platform/logging.h"

#include <QNetworkInformation>

namespace vx {

Reachability::Reachability(QObject *parent) : QObject(parent) {}

void Reachability::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcApp) << "no network information backend; assuming online";
        return;
    }
    auto *information = QNetworkInformation::instance();
    const auto report = [this](QNetworkInformation::Reachability reachability) {
        // A local network or captive site is not enough to reach the service,
        // but "unknown" must not be read as offline.
        pathChanged(reachability == QNetworkInformation::Reachability::Online
                    || reachability == QNetworkInformation::Reachability::Unknown);
    };
    connect(information, &QNetworkInformation::reachabilityChanged, this, report);
    report(information->reachability());
}

void Reachability::pathChanged(bool online)
{
    if (online == m_isOnline) {
        return;
    }
    m_isOnline = online;
    if (onChange) {
        onChange(online);
    }
}

} // namespace vx
