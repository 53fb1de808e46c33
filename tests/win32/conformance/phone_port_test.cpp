// The phone server's port against Winsock: the listener holds it exclusively
// (SO_EXCLUSIVEADDRUSE), so that no other program binds it over the server,
// as Windows would let a socket with SO_REUSEADDR do otherwise.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/win32_platform.h"
#include "tests/conformance/host.h"
#include "tests/conformance/test_windows.h"

namespace ime::win32 {
namespace {

constexpr char kServer[] = "服务器1";

class PhonePort : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = host_->platform().CreateDesignedWindow(conformance::TestServerWindow(), [](const Event&) {});
    port_ = host_->FreePort();
    host_->platform().SetServerPort(window_, kServer, port_);
    ASSERT_TRUE(host_->platform().StartServer(window_, kServer, [](const IpAddress&) { return true; }));
  }
  void TearDown() override { host_->platform().DestroyWindow(window_); }

  // The listening socket: the one whose FD_ACCEPT the window is told of when a
  // client comes. INVALID_SOCKET when none is told within a few seconds.
  SOCKET Listener() {
    auto client = host_->Connect(port_);
    EXPECT_NE(client, nullptr);
    const HWND window = reinterpret_cast<HWND>(window_);
    const DWORD start = ::GetTickCount();
    MSG message{};
    while (::GetTickCount() - start < 3000) {
      if (::PeekMessageA(&message, window, kSocketMessage, kSocketMessage, PM_NOREMOVE) &&
          WSAGETSELECTEVENT(message.lParam) == FD_ACCEPT) {
        return static_cast<SOCKET>(message.wParam);
      }
      ::Sleep(10);
    }
    return INVALID_SOCKET;
  }

  std::unique_ptr<conformance::Host> host_ = conformance::MakeHost();
  WindowHandle window_ = 0;
  int port_ = 0;
};

// What Wine honours: it binds a Winsock socket as the host system does, and a
// listening port there takes no second socket, SO_REUSEADDR or not.
TEST_F(PhonePort, ASocketWithReuseAddressCannotBindTheListeningPort) {
  const BOOL on = TRUE;
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(static_cast<u_short>(port_));
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(static_cast<u_short>(port_));
  const struct {
    const char* name;
    int family;
    const sockaddr* address;
    int length;
    ULONG ipv4;
  } cases[] = {
      {"IPv4, every address", AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4, INADDR_ANY},
      {"IPv4, loopback", AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4, INADDR_LOOPBACK},
      {"IPv6, every address", AF_INET6, reinterpret_cast<const sockaddr*>(&v6), sizeof v6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    v4.sin_addr.s_addr = htonl(c.ipv4);
    SOCKET other = ::socket(c.family, SOCK_STREAM, IPPROTO_TCP);
    if (other == INVALID_SOCKET) continue;  // no such family here
    ASSERT_EQ(::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on), 0);
    EXPECT_NE(::bind(other, c.address, c.length), 0);
    ::closesocket(other);
  }
}

// What makes it so on Windows, where SO_REUSEADDR would otherwise win: the
// listener holds its port exclusively.
TEST_F(PhonePort, TheListenerHoldsItsPortExclusively) {
  const SOCKET listener = Listener();
  ASSERT_NE(listener, INVALID_SOCKET) << "the window was told of no client";
  BOOL exclusive = FALSE;
  int length = sizeof exclusive;
  ASSERT_EQ(::getsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&exclusive), &length), 0)
      << ::WSAGetLastError();
  EXPECT_TRUE(exclusive);
}

// Where Windows refuses the exclusive bind, the listener binds without the
// option: the connections of the bar's previous run still settle on the port
// (each typed text ends one), or, on XP before SP2, the option needs
// administrator rights. Windows still refuses the bind without it while
// another program listens on the port.
TEST(PhonePortRefused, AListenerThatCannotHoldThePortExclusivelyListensWithoutTheOption) {
  const struct {
    const char* name;
    int exclusive_error;  // what the exclusive bind fails with, 0: it does not
    int plain_error;      // what the bind without the option fails with
    bool listens;
  } cases[] = {
      {"the last run's connections settle", WSAEADDRINUSE, 0, true},
      {"no right to the option", WSAEACCES, 0, true},
      {"another program listens", WSAEADDRINUSE, WSAEADDRINUSE, false},
  };
  std::unique_ptr<conformance::Host> host = conformance::MakeHost();
  auto& platform = dynamic_cast<Win32Platform&>(host->platform());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> binds;  // each bind: whether the socket held the port exclusively
    platform.set_socket_binder([&](std::uintptr_t socket, const sockaddr* address, int length) {
      BOOL exclusive = FALSE;
      int size = sizeof exclusive;
      ::getsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&exclusive), &size);
      binds.push_back(exclusive != FALSE);
      const int error = exclusive ? c.exclusive_error : c.plain_error;
      if (error != 0) {
        ::WSASetLastError(error);
        return SOCKET_ERROR;
      }
      return ::bind(socket, address, length);
    });
    std::vector<std::string> arrivals;
    const WindowHandle window =
        platform.CreateDesignedWindow(conformance::TestServerWindow(), [&arrivals](const Event& event) {
          if (event.kind == EventKind::DataArrived) arrivals.push_back(event.data);
        });
    const int port = host->FreePort();
    platform.SetServerPort(window, kServer, port);
    EXPECT_EQ(platform.StartServer(window, kServer, [](const IpAddress&) { return true; }), c.listens);
    // The port taken is the port's, not the family's: IPv4 is not tried after it.
    EXPECT_EQ(binds, (std::vector<bool>{true, false}));
    if (c.listens) {
      auto client = host->Connect(port);
      ASSERT_NE(client, nullptr);
      EXPECT_EQ(client->SendSome("listening"), 9u);
      EXPECT_TRUE(host->PumpUntil([&] { return !arrivals.empty(); }));
      EXPECT_EQ(arrivals, std::vector<std::string>{"listening"});
    }
    platform.DestroyWindow(window);
  }
  platform.set_socket_binder(nullptr);
}

}  // namespace
}  // namespace ime::win32
