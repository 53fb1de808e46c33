// The phone server's port against Winsock: the listener holds it exclusively
// (SO_EXCLUSIVEADDRUSE), so that no other program binds it over the server,
// as Windows would let a socket with SO_REUSEADDR do otherwise.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32/designed_window.h"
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

}  // namespace
}  // namespace ime::win32
