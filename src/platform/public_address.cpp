/*
 * Decides by exclusion: an address counts as public unless it is null or falls into one of a fixed
 * list of subnets. The address is first brought to a plain form, so that the scope or the
 * IPv4-mapped spelling does not change the answer.
 */
#include "platform/public_address.h"

#include <QList>
#include <QPair>

namespace vx {

namespace {

using Subnet = QPair<QHostAddress, int>;

const QList<Subnet> &closedSubnets()
{
    static const QList<Subnet> subnets = [] {
        QList<Subnet> list;
        for (const char *text : {"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16",
                                 "172.16.0.0/12", "192.0.0.0/24", "192.168.0.0/16", "198.18.0.0/15", "224.0.0.0/3",
                                 "::/128", "::1/128", "64:ff9b:1::/48", "fc00::/7", "fe80::/10", "fec0::/10",
                                 "ff00::/8"}) {
            list.append(QHostAddress::parseSubnet(QString::fromLatin1(text)));
        }
        return list;
    }();
    return subnets;
}

} // namespace

bool isPublicAddress(const QHostAddress &address)
{
    if (address.isNull()) {
        return false;
    }
    QHostAddress plain = address;
    // "fe80::1%eth0" is compared as "fe80::1".
    plain.setScopeId(QString());
    // "::ffff:10.0.0.1" reaches 10.0.0.1.
    bool mapped = false;
    const quint32 v4 = plain.toIPv4Address(&mapped);
    // Also true for a plain IPv4 address, which is then rebuilt with the same value.
    if (mapped) {
        plain = QHostAddress(v4);
    }
    for (const Subnet &subnet : closedSubnets()) {
        if (plain.isInSubnet(subnet)) {
            return false;
        }
    }
    return true;
}

} // namespace vx
