#include "phone/local_network.h"

namespace ime {

bool IsLocalNetworkPeer(const IpAddress& peer) {
  const auto& b = peer.bytes;
  if (peer.IsIpv4()) {
    const unsigned a = b[12], second = b[13];
    return a == 127 || a == 10 || (a == 172 && (second & 0xF0) == 16) || (a == 192 && second == 168) ||
           (a == 169 && second == 254);
  }
  bool loopback = b[15] == 1;
  for (int i = 0; i < 15; ++i) loopback = loopback && b[i] == 0;
  const bool link_local = b[0] == 0xFE && (b[1] & 0xC0) == 0x80;
  const bool unique_local = (b[0] & 0xFE) == 0xFC;
  return loopback || link_local || unique_local;
}

}  // namespace ime
