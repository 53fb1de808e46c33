// Which peers may use the phone link: only machines of the local network.
#pragma once

#include <vector>

#include "platform/ip_address.h"

namespace ime {

// True for an address of this machine or of the local network: loopback
// (127.0.0.0/8, ::1), the private IPv4 ranges (10.0.0.0/8, 172.16.0.0/12,
// 192.168.0.0/16), link-local (169.254.0.0/16, fe80::/10) and IPv6 unique-local
// (fc00::/7). An IPv4 address counts the same in its IPv4-mapped form. Any other
// address (public, multicast, unspecified, other IPv6 forms that embed IPv4) is
// false.
bool IsLocalNetworkPeer(const IpAddress& peer);

// The shortest prefixes taken as one link: a shorter one (a default route, a
// tunnel's whole address space such as Teredo's 2001::/32) is no network a
// phone shares with this machine.
inline constexpr unsigned kShortestIpv4Link = 8;
inline constexpr unsigned kShortestIpv6Link = 48;

// True when the peer lies on the link of one of this machine's addresses: in
// the prefix of a network of the same family whose address is unicast (not
// unspecified, multicast or an IPv4 broadcast or reserved address) and whose
// prefix length lies between the shortest link above and the family's bits.
// An IPv4 peer counts the same in its IPv4-mapped form.
bool IsOnLinkPeer(const IpAddress& peer, const std::vector<IpNetwork>& machine);

// The phone link's admission: a peer of the local network's fixed ranges or
// on the link of one of this machine's addresses.
bool IsAdmittedPeer(const IpAddress& peer, const std::vector<IpNetwork>& machine);

}  // namespace ime
