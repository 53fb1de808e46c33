// The simulated desktop's network: server socket controls on real POSIX
// sockets (non-blocking, polled by the desktop's loop), and the machine's own
// addresses. Part of the Desktop; include platform/sim/desktop.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ime::sim {

class SocketModel {
 public:
  SocketModel() = default;
  ~SocketModel();  // closes every socket
  SocketModel(const SocketModel&) = delete;
  SocketModel& operator=(const SocketModel&) = delete;

  // An event for the window of a server socket control.
  struct Arrival {
    WindowHandle window = 0;
    Event event;
  };

  void SetPort(WindowHandle window, std::string_view control, int port);
  bool Start(WindowHandle window, std::string_view control, PeerAdmission admit);
  void Disconnect(WindowHandle window, std::string_view control, std::string_view client);
  // The window is gone: its servers close with their clients.
  void DropWindow(WindowHandle window);

  // One round: reads once from every client that has bytes (or closes it when
  // it left), then accepts the peers that wait. Waits up to `timeout_ms` for
  // something to happen. The events it makes, in order.
  std::vector<Arrival> Poll(int timeout_ms);

  // --- What a test reads ---
  bool Listening(WindowHandle window, std::string_view control) const;
  // Why the server does not listen ("" when it does or was never started).
  std::string ListenError(WindowHandle window, std::string_view control) const;
  // The address texts of the connected clients, the one idle longest first.
  std::vector<std::string> Clients(WindowHandle window, std::string_view control) const;
  // Sockets open now: listeners and clients of every server.
  std::size_t OpenSockets() const;
  // Whether the server's admission keeps a peer of this address.
  bool Admits(WindowHandle window, std::string_view control, const IpAddress& peer) const;
  // DataArrived events made so far, of every server.
  std::uint64_t arrivals() const { return arrivals_; }

  // The machine's addresses: the host's own unless a test sets them.
  void SetLocalAddresses(std::vector<std::string> addresses) { local_addresses_ = std::move(addresses); }
  std::vector<std::string> LocalAddresses() const;
  // The machine's addresses with their links' prefix lengths: the host's own
  // (its interfaces and their netmasks) unless a test sets them.
  void SetLocalNetworks(std::vector<IpNetwork> networks) { local_networks_ = std::move(networks); }
  std::vector<IpNetwork> LocalNetworks() const;
  // The bytes that DataArrived events carried so far, of every server.
  std::uint64_t received_bytes() const { return received_bytes_; }

 private:
  struct Client {
    int fd = -1;
    std::string address;
    std::uint64_t last_heard = 0;
  };
  struct Server {
    WindowHandle window = 0;
    std::string control;
    int port = 0;
    int fd = -1;
    PeerAdmission admit;
    std::vector<Client> clients;
    std::string error;
  };
  Server* Find(WindowHandle window, std::string_view control);
  const Server* Find(WindowHandle window, std::string_view control) const;
  Server& FindOrAdd(WindowHandle window, std::string_view control);
  void Accept(Server& server, std::vector<Arrival>& arrivals);
  void Close(Server& server, std::size_t client);

  std::vector<std::unique_ptr<Server>> servers_;
  std::vector<char> buffer_;
  std::uint64_t tick_ = 0;
  std::uint64_t arrivals_ = 0;
  std::uint64_t received_bytes_ = 0;
  std::optional<std::vector<std::string>> local_addresses_;
  std::optional<std::vector<IpNetwork>> local_networks_;
};

}  // namespace ime::sim
