// Server sockets on real POSIX sockets, and the machine's addresses.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

// Peers taken from the listener's queue in one round at most; the rest wait
// for the next round.
constexpr int kAcceptsPerRound = 64;
// The queue length passed to listen(): peers the kernel holds before Accept takes them, apart from
// kAcceptsPerRound.
constexpr int kListenBacklog = 64;

// Reads CLOCK_MONOTONIC so a change of wall-clock time cannot move RunUntil's deadline; e.g. 3 s
// and 250000000 ns give 3250.
long long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Any family other than AF_INET is read as IPv6, and the port comes back in host order; a peer
// reaching the dual-stack listener over IPv4 arrives as an IPv4-mapped IPv6 address and so returns
// through Ipv6.
IpAddress FromSockaddr(const sockaddr_storage& address, unsigned& port) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    // sin_addr is in network order, so b[0] is the first octet of the dotted text.
    const auto* b = reinterpret_cast<const std::uint8_t*>(&v4.sin_addr);
    port = ntohs(v4.sin_port);
    return IpAddress::Ipv4(b[0], b[1], b[2], b[3]);
  }
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  port = ntohs(v6.sin6_port);
  std::uint8_t bytes[16];
  std::memcpy(bytes, &v6.sin6_addr, 16);
  return IpAddress::Ipv6(bytes);
}

// A listening socket on every local address: IPv6 taking IPv4 too where the
// host has IPv6, else IPv4. -1 with the reason in `error` when it fails.
int Listen(int port, std::string& error) {
  int fd = socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // IPv6 is used exactly when the AF_INET6 socket could be made; a host without IPv6 falls back to
  // an IPv4 socket.
  const bool v6 = fd >= 0;
  if (!v6) fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  const int on = 1, off = 0;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // a closed server's TIME_WAIT does not hold the port
  int bound;
  if (v6) {
    // Clearing IPV6_V6ONLY lets one IPv6 socket take IPv4 peers as well, whatever the system
    // default is.
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    // A server started without SetPort still has port 0, so bind lets the system choose a free
    // port.
    address.sin6_port = htons(static_cast<std::uint16_t>(port));
    bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // The || stops listen from running when bind failed, so errno names the call that failed; e.g.
  // "port 80: Permission denied".
  if (bound != 0 || listen(fd, kListenBacklog) != 0) {
    error = "port " + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Closes every client socket, then each listener that was opened; servers that never listened have
// fd -1.
SocketModel::~SocketModel() {
  for (const auto& server : servers_) {
    for (const Client& client : server->clients) close(client.fd);
    if (server->fd >= 0) close(server->fd);
  }
}

// A linear search; FindOrAdd keeps at most one Server per window and control pair, so the first
// match is the only one.
SocketModel::Server* SocketModel::Find(WindowHandle window, std::string_view control) {
  for (const auto& server : servers_) {
    if (server->window == window && server->control == control) return server.get();
  }
  return nullptr;
}

// Reuses the non-const search; the search only reads, so the cast changes nothing.
const SocketModel::Server* SocketModel::Find(WindowHandle window, std::string_view control) const {
  return const_cast<SocketModel*>(this)->Find(window, control);
}

// Servers are held by unique_ptr, so the reference returned stays valid when servers_ grows.
SocketModel::Server& SocketModel::FindOrAdd(WindowHandle window, std::string_view control) {
  if (Server* server = Find(window, control)) return *server;
  auto server = std::make_unique<Server>();
  server->window = window;
  server->control = control;
  servers_.push_back(std::move(server));
  return *servers_.back();
}

// Only records the port; a server that already listens keeps its bound socket, because Start
// returns early while fd is open.
void SocketModel::SetPort(WindowHandle window, std::string_view control, int port) {
  FindOrAdd(window, control).port = port;
}

bool SocketModel::Start(WindowHandle window, std::string_view control, PeerAdmission admit) {
  Server& server = FindOrAdd(window, control);
  // The admission function is replaced even when the server already listens, so a later Start
  // changes who is let in without rebinding.
  server.admit = std::move(admit);
  if (server.fd >= 0) return true;
  // Clears the reason from an earlier failed Start so ListenError reports only this attempt.
  server.error.clear();
  server.fd = Listen(server.port, server.error);
  return server.fd >= 0;
}

// Erasing shifts later clients down one index, so a caller walking by index must not advance after
// closing.
void SocketModel::Close(Server& server, std::size_t client) {
  close(server.clients[client].fd);
  server.clients.erase(server.clients.begin() + static_cast<std::ptrdiff_t>(client));
}

// Matches the address text; an unknown server or client is ignored, and only the first client with
// that text is closed.
void SocketModel::Disconnect(WindowHandle window, std::string_view control, std::string_view client) {
  Server* server = Find(window, control);
  if (server == nullptr) return;
  for (std::size_t i = 0; i < server->clients.size(); ++i) {
    if (server->clients[i].address == client) {
      Close(*server, i);
      return;
    }
  }
}

void SocketModel::DropWindow(WindowHandle window) {
  for (auto it = servers_.begin(); it != servers_.end();) {
    if ((*it)->window != window) {
      ++it;
      continue;
    }
    while (!(*it)->clients.empty()) Close(**it, 0);
    if ((*it)->fd >= 0) close((*it)->fd);
    it = servers_.erase(it);
  }
}

// Takes at most kAcceptsPerRound peers, so a flood of connections cannot keep one round of Poll
// running.
void SocketModel::Accept(Server& server, std::vector<Arrival>& arrivals) {
  for (int taken = 0; taken < kAcceptsPerRound; ++taken) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = accept4(server.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // none waits (or the peer gave up meanwhile)
    unsigned port = 0;
    const IpAddress address = FromSockaddr(peer, port);
    // A server with no admission function refuses every peer.
    if (!server.admit || !server.admit(address)) {
      close(fd);
      continue;
    }
    if (server.clients.size() >= kServerMaxClients) {
      // The idle-longest connection makes room: the list is kept in that order.
      Close(server, 0);
    }
    const std::string text = ClientAddressText(address, port);
    // tick_ only grows, so last_heard values increase along the list.
    server.clients.push_back(Client{fd, text, ++tick_});
    Event event;
    event.kind = EventKind::ClientConnected;
    event.window = server.window;
    event.control = server.control;
    event.client = text;
    arrivals.push_back(Arrival{server.window, std::move(event)});
  }
}

// Client sockets are watched only for servers whose listener is open; poll returning 0 on timeout
// or -1 on error yields no events.
std::vector<SocketModel::Arrival> SocketModel::Poll(int timeout_ms) {
  std::vector<pollfd> watched;
  for (const auto& server : servers_) {
    if (server->fd < 0) continue;
    watched.push_back(pollfd{server->fd, POLLIN, 0});
    for (const Client& client : server->clients) watched.push_back(pollfd{client.fd, POLLIN, 0});
  }
  std::vector<Arrival> arrivals;
  if (watched.empty() || poll(watched.data(), watched.size(), timeout_ms) <= 0) return arrivals;
  // A linear search over the watched list; an fd that was not watched counts as not ready, as do
  // client fds accepted later in this round.
  auto ready = [&watched](int fd) {
    for (const pollfd& p : watched) {
      if (p.fd == fd) return p.revents != 0;
    }
    return false;
  };
  // The buffer is allocated once and reused; one recv takes at most kServerReceiveBytes, and what
  // remains is read in a later round.
  if (buffer_.empty()) buffer_.resize(kServerReceiveBytes);
  for (const auto& server : servers_) {
    if (server->fd < 0) continue;
    // Clients first: one receive each. The order of the list is the idle
    // order, so a client heard from moves to its end.
    std::vector<std::string> heard;
    // The index advances only when the client stays, since Close erases the current entry.
    for (std::size_t i = 0; i < server->clients.size();) {
      Client& client = server->clients[i];
      if (!ready(client.fd)) {
        ++i;
        continue;
      }
      const ssize_t got = recv(client.fd, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
      // Interrupted or would-block reads leave the client for the next round.
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        ++i;
        continue;
      }
      // 0 means the peer closed the connection; any other negative result is an error; both close
      // the client.
      if (got <= 0) {  // the client left, or reset the connection
        Close(*server, i);
        continue;
      }
      Event event;
      event.kind = EventKind::DataArrived;
      event.window = server->window;
      event.control = server->control;
      event.client = client.address;
      event.data.assign(buffer_.data(), static_cast<std::size_t>(got));
      arrivals.push_back(Arrival{server->window, std::move(event)});
      heard.push_back(client.address);
      ++arrivals_;
      received_bytes_ += static_cast<std::uint64_t>(got);
      ++i;
    }
    // Reordering happens after the read loop, so the index walk above is not disturbed; e.g.
    // clients A, B, C with B heard become A, C, B.
    for (const std::string& address : heard) {
      auto it = std::find_if(server->clients.begin(), server->clients.end(),
                             [&address](const Client& c) { return c.address == address; });
      if (it == server->clients.end()) continue;
      Client moved = *it;
      moved.last_heard = ++tick_;
      server->clients.erase(it);
      server->clients.push_back(moved);
    }
    // Accepting comes after the reads, so a new client is not read until the next round and joins
    // at the end of the idle order.
    if (ready(server->fd)) Accept(*server, arrivals);
  }
  return arrivals;
}

bool SocketModel::Listening(WindowHandle window, std::string_view control) const {
  const Server* server = Find(window, control);
  return server != nullptr && server->fd >= 0;
}

bool SocketModel::Admits(WindowHandle window, std::string_view control, const IpAddress& peer) const {
  const Server* server = Find(window, control);
  // False as well when no admission function was given.
  return server != nullptr && server->admit && server->admit(peer);
}

std::string SocketModel::ListenError(WindowHandle window, std::string_view control) const {
  const Server* server = Find(window, control);
  return server == nullptr ? "" : server->error;
}

std::vector<std::string> SocketModel::Clients(WindowHandle window, std::string_view control) const {
  std::vector<std::string> addresses;
  if (const Server* server = Find(window, control)) {
    for (const Client& client : server->clients) addresses.push_back(client.address);
  }
  return addresses;
}

std::size_t SocketModel::OpenSockets() const {
  std::size_t open = 0;
  // Each server adds its clients plus one for an open listener; e.g. two clients and a listener
  // count 3.
  for (const auto& server : servers_) open += server->clients.size() + (server->fd >= 0 ? 1 : 0);
  return open;
}

namespace {

// The length of a netmask's prefix; none for a mask whose ones do not all lead.
std::optional<unsigned> PrefixLength(const IpAddress& mask) {
  // Scans only the last AddressBits(mask) bits of the 16 bytes, most significant first; ones then
  // zeros give their count, e.g. 24 ones then 8 zeros gives 24, while any one after a zero gives
  // none.
  unsigned length = 0;
  bool zero_seen = false;
  for (unsigned bit = 128 - AddressBits(mask); bit < 128; ++bit) {
    const bool one = (mask.bytes[bit / 8] >> (7 - bit % 8)) & 1;
    if (one && zero_seen) return std::nullopt;
    zero_seen = zero_seen || !one;
    length += one ? 1 : 0;
  }
  return length;
}

// An address (or netmask) of an interface of the family.
IpAddress FromInterfaceAddress(const sockaddr* address, int family) {
  // Copies only the size of the family's own struct, then sets the family from the interface's
  // address, so FromSockaddr reads a netmask with the same layout.
  sockaddr_storage storage{};
  std::memcpy(&storage, address, family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
  storage.ss_family = static_cast<sa_family_t>(family);
  unsigned port = 0;
  return FromSockaddr(storage, port);
}

// An IPv4 or IPv6 address of an interface of the host that is up, with the
// prefix length of its netmask where it has one that is a prefix.
struct HostAddress {
  IpAddress address;
  std::optional<unsigned> prefix_length;
};

std::vector<HostAddress> HostAddresses() {
  std::vector<HostAddress> addresses;
  ifaddrs* list = nullptr;
  // A failing getifaddrs gives no addresses rather than an error.
  if (getifaddrs(&list) != 0) return {};
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // Entries without an address and interfaces that are down are skipped.
    if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    HostAddress host{FromInterfaceAddress(entry->ifa_addr, family), std::nullopt};
    if (entry->ifa_netmask != nullptr) {
      host.prefix_length = PrefixLength(FromInterfaceAddress(entry->ifa_netmask, family));
    }
    addresses.push_back(host);
  }
  // Freed only after every entry was copied into addresses.
  freeifaddrs(list);
  return addresses;
}

}  // namespace

std::vector<std::string> SocketModel::LocalAddresses() const {
  // A list set by a test is returned as it is, with no filtering.
  if (local_addresses_) return *local_addresses_;
  std::vector<std::string> v4, v6;
  for (const HostAddress& host : HostAddresses()) {
    const IpAddress& address = host.address;
    // Loopback and IPv6 link-local addresses are left out, and repeated texts are kept once per
    // family.
    if (IsLoopbackAddress(address) || IsIpv6LinkLocal(address)) continue;
    std::vector<std::string>& list_of_family = address.IsIpv4() ? v4 : v6;
    const std::string text = IpAddressText(address);
    if (std::find(list_of_family.begin(), list_of_family.end(), text) == list_of_family.end()) {
      list_of_family.push_back(text);
    }
  }
  // IPv4 addresses come first, then IPv6, each in the order the interfaces were listed.
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

std::vector<IpNetwork> SocketModel::LocalNetworks() const {
  // Unlike LocalAddresses, loopback and link-local entries stay in; only entries whose netmask is
  // a prefix are kept.
  if (local_networks_) return *local_networks_;
  std::vector<IpNetwork> networks;
  for (const HostAddress& host : HostAddresses()) {
    if (host.prefix_length) networks.push_back({host.address, *host.prefix_length});
  }
  return networks;
}

// --- The desktop's loop ----------------------------------------------------------

bool Desktop::PollSockets(int timeout_ms) {
  // Each arrival is posted as an Event message in the order Poll made it; the result tells whether
  // anything arrived.
  std::vector<SocketModel::Arrival> arrivals = sockets_.Poll(timeout_ms);
  for (SocketModel::Arrival& arrival : arrivals) {
    Message message;
    message.kind = Message::Kind::Event;
    message.window = arrival.window;
    message.event = std::move(arrival.event);
    Post(std::move(message));
  }
  return !arrivals.empty();
}

// Returns true as soon as done() holds after a drain, even with timeout_ms 0; it can overrun the
// deadline by the time one RunUntilIdle takes.
bool Desktop::RunUntil(const std::function<bool()>& done, int timeout_ms) {
  const long long deadline = MonotonicMilliseconds() + timeout_ms;
  for (;;) {
    RunUntilIdle();
    if (done()) return true;
    const long long left = deadline - MonotonicMilliseconds();
    if (left <= 0) return false;
    // Waits at most 20 ms per poll so done() is checked often; e.g. timeout_ms 100 allows about
    // five polls when nothing arrives.
    PollSockets(static_cast<int>(std::min<long long>(left, 20)));
  }
}

// --- The process's calls ---------------------------------------------------------

namespace {

void CheckServer(const Window& window, std::string_view control) {
  // Throws std::logic_error when the named control is not of kind ServerSocket.
  if (window.control(control).design.kind != ControlKind::ServerSocket) {
    throw std::logic_error("not a server socket: " + Readable(control));
  }
}

}  // namespace

void SimPlatform::SetServerPort(WindowHandle window, std::string_view server, int port) {
  CheckServer(Own(window), server);
  // Ports 0 and above 65535 are refused here, before any SocketModel entry is made.
  if (port < 1 || port > 65535) throw std::logic_error("no port " + std::to_string(port));
  desktop_.sockets().SetPort(window, server, port);
}

bool SimPlatform::StartServer(WindowHandle window, std::string_view server, PeerAdmission admit) {
  CheckServer(Own(window), server);
  return desktop_.sockets().Start(window, server, std::move(admit));
}

void SimPlatform::DisconnectClient(WindowHandle window, std::string_view server, std::string_view client) {
  CheckServer(Own(window), server);
  desktop_.sockets().Disconnect(window, server, client);
}

// CheckRunning stops this call once the process has ended, before any addresses are read.
std::vector<std::string> SimPlatform::LocalIpAddresses() {
  CheckRunning();
  return desktop_.sockets().LocalAddresses();
}

std::vector<IpNetwork> SimPlatform::LocalNetworks() {
  CheckRunning();
  return desktop_.sockets().LocalNetworks();
}

}  // namespace ime::sim
