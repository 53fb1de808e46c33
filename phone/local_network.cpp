#include "phone/local_network.h"

namespace ime {

bool IsLocalNetworkPeer(const IpAddress& peer) {
  const auto& b = peer.bytes;
  if (peer.IsIpv4()) {
    const unsigned a = b[12], second = b[13];
    return a == 127 || a == 10 || (a == 172 && (second & 0xF0) == 16) || (a == 192 && second == 168) ||
           (a == 169 && second == 254);
  }
  const bool unique_local = (b[0] & 0xFE) == 0xFC;
  return IsLoopbackAddress(peer) || IsIpv6LinkLocal(peer) || unique_local;
}

}  // namespace ime
