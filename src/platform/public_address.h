#pragma once

#include <QHostAddress>

namespace vx {

// Whether `address` is one of the internet's: not this machine (loopback,
// unspecified), not the local network (private, shared, link-local, unique
// local, site-local), not multicast or broadcast, and not one of those
// written as an IPv4-mapped IPv6 address. What another person names as the
// address of their picture is fetched only from such an address.
bool isPublicAddress(const QHostAddress &address);

} // namespace vx
