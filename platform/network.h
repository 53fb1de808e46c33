// The TCP server socket control and the machine's own addresses: the network
// part of the platform interface.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ip_address.h"
#include "platform/types.h"

namespace ime {

// The most bytes one arrival carries: each arrival is one receive into a buffer
// of this size. What a client sends beyond it comes as further arrivals. Small
// enough that an arrival typed one character message per byte fits into the
// queue of the application in front (Windows holds 10,000 posted messages a
// queue), twice over.
constexpr std::size_t kServerReceiveBytes = 4 * 1024;
// The most clients a server socket holds connected at once. A client admitted
// beyond it closes the connection that has been idle longest (connected or last
// heard from earliest) first.
constexpr std::size_t kServerMaxClients = 16;

// Decides, from a peer's address, whether a server socket keeps a connection.
using PeerAdmission = std::function<bool(const IpAddress& peer)>;

class NetworkFacilities {
 public:
  virtual ~NetworkFacilities() = default;

  // --- Server socket controls (ControlKind::ServerSocket) ----------------------------
  // The port the server listens on from its next start.
  virtual void SetServerPort(WindowHandle window, std::string_view server, int port) = 0;
  // Starts listening on the port on every local address (IPv6 and IPv4 where
  // the system has them). From then on the window's handler gets, with
  // Event::control the server and Event::client the client's address text
  // (ClientAddressText):
  //   ClientConnected  a client was admitted and connected;
  //   DataArrived      one receive from a client: Event::data holds its bytes,
  //                    1 to kServerReceiveBytes of them, as they came.
  // A peer that `admit` refuses is closed at once: no event, no byte of it read.
  // A client that leaves or resets its connection is closed and freed without
  // an event. Events come on the window's thread, one at a time. True when
  // the server listens (a listening server started again keeps listening and
  // its clients, and decides the peers that come from then on by the new
  // `admit`); false when it cannot (the port is taken, no right to it). The
  // port is the server's alone while it listens: no other socket can bind it.
  virtual bool StartServer(WindowHandle window, std::string_view server, PeerAdmission admit) = 0;
  // Closes the connection of the client with this address text; the server
  // keeps listening. A client that is no longer connected is left alone.
  virtual void DisconnectClient(WindowHandle window, std::string_view server, std::string_view client) = 0;

  // --- The machine's addresses -----------------------------------------------------
  // The texts of this machine's own IP addresses (IpAddressText) by which other
  // machines can reach it: IPv4 first, then IPv6; without loopback and IPv6
  // link-local addresses, each once. Possibly empty.
  virtual std::vector<std::string> LocalIpAddresses() = 0;
  // This machine's own unicast addresses as the system holds them now, each
  // with the length of the prefix its link shares: an IPv4 address with its
  // mask's, an IPv6 address with its on-link prefix's (an address may come
  // more than once, with several lengths). Loopback and link-local ones
  // included. Possibly empty.
  virtual std::vector<IpNetwork> LocalNetworks() = 0;
};

}  // namespace ime
