// Which peers may use the phone link: only machines of the local network.
#pragma once

#include "platform/ip_address.h"

namespace ime {

// True for an address of this machine or of the local network: loopback
// (127.0.0.0/8, ::1), the private IPv4 ranges (10.0.0.0/8, 172.16.0.0/12,
// 192.168.0.0/16), link-local (169.254.0.0/16, fe80::/10) and IPv6 unique-local
// (fc00::/7). An IPv4 address counts the same in its IPv4-mapped form. Any other
// address (public, multicast, unspecified, other IPv6 forms that embed IPv4) is
// false.
bool IsLocalNetworkPeer(const IpAddress& peer);

}  // namespace ime
