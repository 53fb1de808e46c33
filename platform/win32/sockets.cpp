// Server socket controls on Winsock: the listening socket and every client
// socket report to the window with WSAAsyncSelect, so their events arrive on
// the window's thread like any other message. And the machine's addresses.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_api.h"

#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/win32_platform.h"

namespace ime::win32 {

// The sockets of one server socket control.
struct SocketServer {
  struct Client {
    SOCKET socket = INVALID_SOCKET;
    std::string address;
  };
  SocketServer() = default;
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;
  ~SocketServer() {
    for (const Client& client : clients) ::closesocket(client.socket);
    if (listener != INVALID_SOCKET) ::closesocket(listener);
  }

  int port = 0;
  SOCKET listener = INVALID_SOCKET;
  PeerAdmission admit;
  std::vector<Client> clients;  // the one idle longest first
  std::vector<char> buffer;
};

namespace {

// Peers taken from the listener's queue for one message at most; Windows posts
// FD_ACCEPT again while more wait.
constexpr int kAcceptsPerMessage = 64;

HWND Native(WindowHandle window) { return reinterpret_cast<HWND>(window); }

IpAddress FromSockaddr(const sockaddr_storage& address, unsigned& port) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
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

// The address of a SOCKET_ADDRESS; false when it is none of IPv4 and IPv6.
bool FromSocketAddress(const SOCKET_ADDRESS& given, IpAddress& address) {
  if (given.lpSockaddr == nullptr || given.iSockaddrLength <= 0) return false;
  const int family = given.lpSockaddr->sa_family;
  const int needed = family == AF_INET ? sizeof(sockaddr_in) : family == AF_INET6 ? sizeof(sockaddr_in6) : -1;
  if (needed < 0 || given.iSockaddrLength < needed) return false;
  sockaddr_storage storage{};
  std::memcpy(&storage, given.lpSockaddr, static_cast<std::size_t>(needed));
  unsigned port = 0;
  address = FromSockaddr(storage, port);
  return true;
}

// Whether the address entries of GetAdaptersAddresses hold the address's
// on-link prefix length: from Vista on. XP's shorter entry has no such field,
// and a 32-bit program cannot tell the two by an entry's length field (48
// bytes both), so the system's version decides.
bool EntriesHoldOnLinkPrefixLength() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return ::GetVersionExA(&version) && version.dwMajorVersion >= 6;
}

// Whether bind's error is the port's: it is in use, or the program has no right
// to it as asked. An exclusive bind refused so may still be taken shared:
// connections of an earlier listener of the port are still settling
// (TIME_WAIT), or, on XP before SP2, the option needs administrator rights.
bool PortRefused(int error) { return error == WSAEADDRINUSE || error == WSAEACCES; }

// A socket of the family bound to the port on every local address and
// listening: IPv6 taking IPv4 too. The port becomes the socket's alone
// (SO_EXCLUSIVEADDRUSE, before bind), so that no other socket, SO_REUSEADDR or
// not, can bind it while this one holds it; where Windows refuses that, it is
// bound without the option, which Windows still refuses while another
// program listens on the port. INVALID_SOCKET when it cannot listen; `error`
// then holds the last error.
SOCKET ListenOn(int family, int port, const SocketBinder& bind, int& error) {
  sockaddr_storage storage{};
  int length = 0;
  if (family == AF_INET6) {
    auto& address = reinterpret_cast<sockaddr_in6&>(storage);
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(static_cast<u_short>(port));
    length = sizeof address;
  } else {
    auto& address = reinterpret_cast<sockaddr_in&>(storage);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<u_short>(port));
    length = sizeof address;
  }
  for (const bool exclusive : {true, false}) {
    SOCKET socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
      error = ::WSAGetLastError();
      return INVALID_SOCKET;
    }
    const BOOL on = TRUE;
    const DWORD off = 0;
    if (exclusive &&
        ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
      ReportFailedCall("StartServer", "setsockopt(SO_EXCLUSIVEADDRUSE)");
    }
    const bool bound =
        (family != AF_INET6 ||
         ::setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&off), sizeof off) == 0) &&
        (bind ? bind(socket, reinterpret_cast<const sockaddr*>(&storage), length)
              : ::bind(socket, reinterpret_cast<const sockaddr*>(&storage), length)) == 0;
    if (bound && ::listen(socket, SOMAXCONN) == 0) return socket;
    error = ::WSAGetLastError();
    ::closesocket(socket);
    if (!bound && exclusive && PortRefused(error)) continue;  // again, shared
    return INVALID_SOCKET;
  }
  return INVALID_SOCKET;
}

// A socket listening on every local address: IPv6 taking IPv4 too where the
// system can (Vista on), else IPv4 alone (Windows XP).
SOCKET Listen(int port, const SocketBinder& bind) {
  int error = 0;
  const SOCKET socket = ListenOn(AF_INET6, port, bind, error);
  if (socket != INVALID_SOCKET) return socket;
  if (PortRefused(error)) return INVALID_SOCKET;  // the port, not the family
  return ListenOn(AF_INET, port, bind, error);
}

// Runs the window's handler with a socket event. The window may be gone, and
// the server changed, when this returns.
void DispatchSocketEvent(HWND window, EventKind kind, const std::string& control, const std::string& client,
                         std::string data = {}) {
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window));
  if (state == nullptr || !state->created || !state->handler) return;
  EventHandler handler = state->handler;
  Event event{kind, reinterpret_cast<WindowHandle>(window), control, 0, std::move(data)};
  event.client = client;
  handler(event);
}

std::size_t ClientIndex(const SocketServer& server, SOCKET socket) {
  for (std::size_t i = 0; i < server.clients.size(); ++i) {
    if (server.clients[i].socket == socket) return i;
  }
  return server.clients.size();
}

void CloseClient(SocketServer& server, std::size_t index) {
  ::closesocket(server.clients[index].socket);
  server.clients.erase(server.clients.begin() + static_cast<std::ptrdiff_t>(index));
}

void AcceptClients(SocketServer& server, HWND window, UINT message, const std::string& control) {
  for (int taken = 0; taken < kAcceptsPerMessage && server.listener != INVALID_SOCKET; ++taken) {
    sockaddr_storage peer{};
    int length = sizeof peer;
    SOCKET socket = ::accept(server.listener, reinterpret_cast<sockaddr*>(&peer), &length);
    if (socket == INVALID_SOCKET) return;  // none waits
    unsigned port = 0;
    const IpAddress address = FromSockaddr(peer, port);
    if (!server.admit || !server.admit(address)) {
      ::closesocket(socket);
      continue;
    }
    if (::WSAAsyncSelect(socket, window, message, FD_READ | FD_CLOSE) != 0) {
      ReportFailedCall("server socket '" + control + "'", "WSAAsyncSelect");
      ::closesocket(socket);
      continue;
    }
    if (server.clients.size() >= kServerMaxClients) CloseClient(server, 0);  // idle longest
    const std::string text = ClientAddressText(address, port);
    server.clients.push_back({socket, text});
    DispatchSocketEvent(window, EventKind::ClientConnected, control, text);
  }
}

// One receive from the client. True when an arrival was handled, false when
// there was nothing to read or the connection is over (then closed and freed).
bool ReceiveOnce(SocketServer& server, HWND window, SOCKET socket, const std::string& control) {
  std::size_t index = ClientIndex(server, socket);
  if (index == server.clients.size()) return false;  // already closed: a message still queued for it
  if (server.buffer.empty()) server.buffer.resize(kServerReceiveBytes);
  const int got = ::recv(socket, server.buffer.data(), static_cast<int>(server.buffer.size()), 0);
  if (got == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) return false;
  if (got <= 0) {  // the client left, or reset the connection
    CloseClient(server, index);
    return false;
  }
  SocketServer::Client heard = server.clients[index];
  server.clients.erase(server.clients.begin() + static_cast<std::ptrdiff_t>(index));
  server.clients.push_back(heard);
  DispatchSocketEvent(window, EventKind::DataArrived, control, heard.address,
                      std::string(server.buffer.data(), static_cast<std::size_t>(got)));
  return true;
}

void OnSocketMessage(SocketServer& server, HWND window, UINT message, const std::string& control, WPARAM wparam,
                     LPARAM lparam) {
  const SOCKET socket = static_cast<SOCKET>(wparam);
  const WORD event = WSAGETSELECTEVENT(lparam);
  if (socket == server.listener) {
    if (event == FD_ACCEPT) AcceptClients(server, window, message, control);
    return;
  }
  if (event == FD_READ) {
    ReceiveOnce(server, window, socket, control);
  } else if (event == FD_CLOSE) {
    // What the client sent before it left comes first, one arrival at a time;
    // the end of the connection then closes it. (A handle that Windows has
    // since given to a new client reads nothing yet and stays open.)
    while (ReceiveOnce(server, window, socket, control)) {
    }
  }
}

ControlState* ServerOrReport(WindowHandle window, std::string_view name, const char* where) {
  ControlState* control = ControlOrReport(window, name, where);
  if (control != nullptr && control->kind != ControlKind::ServerSocket) {
    ReportProblem(std::string(where) + ": '" + std::string(name) + "' is no server socket");
    return nullptr;
  }
  return control;
}

}  // namespace

bool Win32Platform::StartWinsock() {
  if (!winsock_started_) {
    WSADATA data{};
    winsock_started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (!winsock_started_) ReportProblem("WSAStartup failed");
  }
  return winsock_started_;
}

void Win32Platform::StopWinsock() {
  if (winsock_started_) ::WSACleanup();
  winsock_started_ = false;
}

void Win32Platform::SetServerPort(WindowHandle window, std::string_view server, int port) {
  ControlState* control = ServerOrReport(window, server, "SetServerPort");
  if (control == nullptr) return;
  if (port < 1 || port > 65535) {
    ReportProblem("SetServerPort: no port " + std::to_string(port));
    return;
  }
  if (!control->server) control->server = std::make_shared<SocketServer>();
  control->server->port = port;
}

bool Win32Platform::StartServer(WindowHandle window, std::string_view server, PeerAdmission admit) {
  ControlState* control = ServerOrReport(window, server, "StartServer");
  if (control == nullptr || !StartWinsock()) return false;
  if (!control->server) control->server = std::make_shared<SocketServer>();
  std::shared_ptr<SocketServer> sockets = control->server;
  sockets->admit = std::move(admit);
  if (sockets->listener != INVALID_SOCKET) return true;
  const SOCKET listener = Listen(sockets->port, socket_binder_);
  if (listener == INVALID_SOCKET) return false;  // the port is taken: the caller tells the user
  if (::WSAAsyncSelect(listener, Native(window), kSocketMessage, FD_ACCEPT) != 0) {
    ReportFailedCall("StartServer", "WSAAsyncSelect");
    ::closesocket(listener);
    return false;
  }
  sockets->listener = listener;
  const std::string name(server);
  InstallMessageCallback(window, kSocketMessage,
                         [sockets, name](WindowHandle hwnd, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
                           OnSocketMessage(*sockets, Native(hwnd), message, name, static_cast<WPARAM>(wparam),
                                           static_cast<LPARAM>(lparam));
                           return std::intptr_t{0};
                         });
  return true;
}

void Win32Platform::DisconnectClient(WindowHandle window, std::string_view server, std::string_view client) {
  ControlState* control = ServerOrReport(window, server, "DisconnectClient");
  if (control == nullptr || !control->server) return;
  SocketServer& sockets = *control->server;
  for (std::size_t i = 0; i < sockets.clients.size(); ++i) {
    if (sockets.clients[i].address == client) {
      CloseClient(sockets, i);
      return;
    }
  }
}

std::vector<std::string> Win32Platform::LocalIpAddresses() {
  if (!StartWinsock()) return {};
  char host[256] = {};
  if (::gethostname(host, sizeof host) != 0) return {};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0) return {};
  std::vector<std::string> v4, v6;
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    sockaddr_storage storage{};
    std::memcpy(&storage, entry->ai_addr, std::min<std::size_t>(entry->ai_addrlen, sizeof storage));
    unsigned port = 0;
    const IpAddress address = FromSockaddr(storage, port);
    if (IsLoopbackAddress(address) || IsIpv6LinkLocal(address)) continue;
    std::vector<std::string>& list = address.IsIpv4() ? v4 : v6;
    const std::string text = IpAddressText(address);
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
  }
  ::freeaddrinfo(found);
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

// Each adapter's unicast addresses with their links' prefix lengths: the
// address's own on-link prefix length where the system gives it, and the
// prefixes of the adapter's prefix list (XP SP1 on) that hold the address:
// the subnet's (an IPv4 address's mask, an IPv6 address's on-link prefix)
// and, from Vista on, the host's own. The list also holds broadcast and
// multicast prefixes, which hold no unicast address, and on some systems a
// default route, which is no link.
std::vector<IpNetwork> Win32Platform::LocalNetworks() {
  constexpr ULONG kFlags =
      GAA_FLAG_INCLUDE_PREFIX | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  std::vector<ULONGLONG> buffer(2048);  // 16 KiB, aligned for the entries
  ULONG size = 0, result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    size = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
    result = ::GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                    reinterpret_cast<IP_ADAPTER_ADDRESSES_XP*>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) buffer.resize(size / sizeof(ULONGLONG) + 1);
  }
  if (result != NO_ERROR) return {};  // none (ERROR_NO_DATA), or the system cannot say
  constexpr std::size_t kWithPrefixes =
      offsetof(IP_ADAPTER_ADDRESSES_XP, FirstPrefix) + sizeof(IP_ADAPTER_ADDRESSES_XP::FirstPrefix);
  constexpr std::size_t kWithOnLinkLength = offsetof(IP_ADAPTER_UNICAST_ADDRESS_LH, OnLinkPrefixLength) + 1;
  const bool on_link_lengths = EntriesHoldOnLinkPrefixLength();
  std::vector<IpNetwork> networks;
  auto add = [&networks](const IpAddress& address, unsigned prefix_length) {
    const IpNetwork network{address, prefix_length};
    if (std::find(networks.begin(), networks.end(), network) == networks.end()) networks.push_back(network);
  };
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES_XP*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp) continue;
    std::vector<IpAddress> own;
    for (const IP_ADAPTER_UNICAST_ADDRESS_XP* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
         unicast = unicast->Next) {
      IpAddress address;
      if (!FromSocketAddress(unicast->Address, address)) continue;
      own.push_back(address);
      if (on_link_lengths && unicast->Length >= kWithOnLinkLength) {
        add(address, reinterpret_cast<const IP_ADAPTER_UNICAST_ADDRESS_LH*>(unicast)->OnLinkPrefixLength);
      }
    }
    if (adapter->Length < kWithPrefixes) continue;
    for (const IP_ADAPTER_PREFIX_XP* prefix = adapter->FirstPrefix; prefix != nullptr; prefix = prefix->Next) {
      IpAddress start;
      if (prefix->PrefixLength == 0 || !FromSocketAddress(prefix->Address, start)) continue;
      for (const IpAddress& address : own) {
        if (InPrefix(address, start, prefix->PrefixLength)) add(address, prefix->PrefixLength);
      }
    }
  }
  return networks;
}

}  // namespace ime::win32
