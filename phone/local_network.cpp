/*
 * Decides whether a peer address may connect: the fixed loopback, private, link-local and
 * unique-local ranges, or a prefix of one of this machine's own networks. IsAdmittedPeer joins
 * both tests. The machine's networks are passed in by the caller, so the result depends only on
 * the arguments.
 */
#include "phone/local_network.h"

namespace ime {
namespace {

// An address that names one interface: not unspecified, not multicast; for
// IPv4 also not 0.0.0.0/8 nor 240.0.0.0/4 (reserved, and the broadcast).
bool IsUnicast(const IpAddress& address) {
  const auto& b = address.bytes;
  if (address.IsIpv4()) return b[12] != 0 && b[12] < 224;
  // ff00::/8 is IPv6 multicast.
  if (b[0] == 0xFF) return false;
  for (std::uint8_t byte : b) {
    if (byte != 0) return true;
  }
  return false;
}

}  // namespace

bool IsLocalNetworkPeer(const IpAddress& peer) {
  const auto& b = peer.bytes;
  if (peer.IsIpv4()) {
    const unsigned a = b[12], second = b[13];
    // The mask keeps 172.16 to 172.31: 172.31 gives 0x1F & 0xF0 = 0x10.
    return a == 127 || a == 10 || (a == 172 && (second & 0xF0) == 16) || (a == 192 && second == 168) ||
           (a == 169 && second == 254);
  }
  // Both 0xFC and 0xFD pass.
  const bool unique_local = (b[0] & 0xFE) == 0xFC;
  return IsLoopbackAddress(peer) || IsIpv6LinkLocal(peer) || unique_local;
}

bool IsOnLinkPeer(const IpAddress& peer, const std::vector<IpNetwork>& machine) {
  if (!IsUnicast(peer)) return false;
  for (const IpNetwork& network : machine) {
    const unsigned shortest = network.address.IsIpv4() ? kShortestIpv4Link : kShortestIpv6Link;
    if (network.prefix_length < shortest || !IsUnicast(network.address)) continue;
    if (InPrefix(peer, network.address, network.prefix_length)) return true;
  }
  return false;
}

bool IsAdmittedPeer(const IpAddress& peer, const std::vector<IpNetwork>& machine) {
  return IsLocalNetworkPeer(peer) || IsOnLinkPeer(peer, machine);
}

}  // namespace ime
