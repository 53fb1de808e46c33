// The server socket control: clients connect and send on loopback; each
// receive is one event on the window's thread; peers the admission refuses,
// clients beyond the bound and clients the program disconnects are closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/conformance/host.h"
#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {

struct Seen {
  EventKind kind;
  std::string client;
  std::string data;
};

// Fixture for the server-socket tests. Each test gets a new host, a free port and one server
// window. The window's connect and arrival events are added to seen_ in the order they come, and
// the assertions index into that list.
class ServerSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port is chosen before the window opens, so every later Start binds the same port and
    // every Connect dials it.
    port_ = host_->FreePort();
    window_ = Open();
  }
  void TearDown() override {
    // Destroys every window that Open made, including the extra window in the taken-port test.
    for (WindowHandle window : windows_) platform().DestroyWindow(window);
  }
  Platform& platform() { return host_->platform(); }

  WindowHandle Open() {
    // Only ClientConnected and DataArrived are recorded, so seen_ holds nothing but socket events.
    // The event is recorded before on_event_ runs, so Count already includes it when a hook acts
    // on it.
    WindowHandle window = platform().CreateDesignedWindow(TestServerWindow(), [this](const Event& event) {
      if (event.kind == EventKind::ClientConnected || event.kind == EventKind::DataArrived) {
        EXPECT_EQ(event.control, "服务器1");
        seen_.push_back({event.kind, event.client, event.data});
        if (on_event_) on_event_(event);
      }
    });
    windows_.push_back(window);
    return window;
  }
  // The port is set before StartServer, and the default admission accepts every peer. The result
  // is StartServer's own, so calling Start again on the same window tests a restart.
  bool Start(PeerAdmission admit = [](const IpAddress&) { return true; }) {
    platform().SetServerPort(window_, "服务器1", port_);
    return platform().StartServer(window_, "服务器1", std::move(admit));
  }
  // A failed connection is reported as a non-fatal expectation and comes back as nullptr.
  std::unique_ptr<PeerSocket> Connect() {
    auto peer = host_->Connect(port_);
    EXPECT_NE(peer, nullptr) << "no connection to port " << port_;
    return peer;
  }
  std::string NameOf(PeerSocket& peer) { return "127.0.0.1:" + std::to_string(peer.LocalPort()); }
  std::size_t Count(EventKind kind) {
    std::size_t n = 0;
    for (const Seen& s : seen_) n += s.kind == kind ? 1 : 0;
    return n;
  }
  bool Closed(PeerSocket& peer) {
    // Pumps until the server's close reaches the peer. Returns false if it does not arrive within
    // the host's pumping limit.
    return host_->PumpUntil([&] { return peer.ClosedByServer(); });
  }
  // The whole buffer must go out in one SendSome call. A fatal assertion here returns from Send
  // only, not from the test.
  void Send(PeerSocket& peer, const std::string& bytes) { ASSERT_EQ(peer.SendSome(bytes), bytes.size()); }

  // Made when the fixture is constructed, before SetUp, so SetUp can already ask it for a port.
  std::unique_ptr<Host> host_ = MakeHost();
  int port_ = 0;
  WindowHandle window_ = 0;
  std::vector<WindowHandle> windows_;
  std::vector<Seen> seen_;
  // Empty unless a test installs it; Open calls it only when it is set.
  std::function<void(const Event&)> on_event_;
};

// Expects three events in order: the connection, then one arrival for each send, each naming the
// same client.
TEST_F(ServerSocket, AClientConnectsAndEachReceiveIsOneEventNamingIt) {
  ASSERT_TRUE(Start());
  auto peer = Connect();
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == 1; }));
  EXPECT_EQ(seen_[0].client, NameOf(*peer));
  Send(*peer, "abc");
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::DataArrived) == 1; }));
  // The length-taking constructor keeps the embedded NUL. The bare literal would stop at "d", and
  // the arrival must carry all three bytes.
  Send(*peer, std::string("d\0e", 3));
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::DataArrived) == 2; }));
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[1].data, "abc");
  EXPECT_EQ(seen_[1].client, NameOf(*peer));
  EXPECT_EQ(seen_[2].data, std::string("d\0e", 3));
  EXPECT_FALSE(peer->ClosedByServer());
}

TEST_F(ServerSocket, APeerTheAdmissionRefusesIsClosedAndNeverHeard) {
  std::vector<IpAddress> asked;
  // The admission records every address it is asked about and refuses each one.
  ASSERT_TRUE(Start([&asked](const IpAddress& peer) {
    asked.push_back(peer);
    return false;
  }));
  auto peer = Connect();
  EXPECT_TRUE(Closed(*peer));
  // The result is ignored. Whatever the peer manages to send must still produce no event.
  peer->SendSome("回车");
  for (int i = 0; i < 3; ++i) host_->Pump();  // time for what must not come
  EXPECT_TRUE(seen_.empty());
  // The refused peer must not produce even a ClientConnected, and the admission must be asked
  // once, with the loopback address.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], IpAddress::Ipv4(127, 0, 0, 1));
}

TEST_F(ServerSocket, DisconnectingOneClientLeavesTheOthersAndKeepsListening) {
  ASSERT_TRUE(Start());
  auto first = Connect();
  auto second = Connect();
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == 2; }));
  platform().DisconnectClient(window_, "服务器1", NameOf(*first));
  EXPECT_TRUE(Closed(*first));
  EXPECT_FALSE(second->ClosedByServer());
  // The second disconnect names a client that is already gone. It must not close second, and later
  // connects and sends still work.
  platform().DisconnectClient(window_, "服务器1", NameOf(*first));  // gone already: nothing happens
  auto third = Connect();
  EXPECT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == 3; }));
  Send(*second, "x");
  EXPECT_TRUE(host_->PumpUntil([&] { return Count(EventKind::DataArrived) == 1; }));
}

TEST_F(ServerSocket, TheHandlerMayDisconnectTheSenderOfTheArrival) {
  ASSERT_TRUE(Start());
  on_event_ = [this](const Event& event) {
    // Disconnects from inside the handler's own dispatch of that arrival. Exactly one arrival is
    // recorded, and the peer sees the close.
    if (event.kind == EventKind::DataArrived) platform().DisconnectClient(window_, "服务器1", event.client);
  };
  auto peer = Connect();
  Send(*peer, "bye");
  EXPECT_TRUE(Closed(*peer));
  EXPECT_EQ(Count(EventKind::DataArrived), 1u);
}

TEST_F(ServerSocket, WhatAClientSendsBeforeLeavingArrivesAndItsLeavingIsNoEvent) {
  ASSERT_TRUE(Start());
  auto leaving = Connect();
  auto resetting = Connect();
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == 2; }));
  Send(*leaving, "last words");
  leaving->Close();
  // One client closes gracefully and the other resets. Neither departure may add an event, so
  // seen_ stays at two connects plus one arrival, with the data at index 2.
  resetting->Reset();
  EXPECT_TRUE(host_->PumpUntil([&] { return Count(EventKind::DataArrived) == 1; }));
  for (int i = 0; i < 3; ++i) host_->Pump();  // time for what must not come
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[2].data, "last words");
  auto next = Connect();  // the server still listens
  EXPECT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == 3; }));
}

TEST_F(ServerSocket, ManyBytesComeAsArrivalsOfTheBoundedSizeInOrder) {
  ASSERT_TRUE(Start());
  auto peer = Connect();
  std::string sent_all;
  for (int i = 0; sent_all.size() < 3 * kServerReceiveBytes + 100; ++i) sent_all += std::to_string(i) + ",";
  std::size_t sent = 0;
  auto received = [this] {
    std::string all;
    for (const Seen& s : seen_) all += s.data;
    return all;
  };
  ASSERT_TRUE(host_->PumpUntil([&] {
    // SendSome may accept only part of the rest while buffers are full. The offset advances by
    // what was taken, and each pump resends the remainder.
    sent += peer->SendSome(std::string_view(sent_all).substr(sent));
    return received().size() == sent_all.size();
  }));
  EXPECT_EQ(received(), sent_all);
  for (const Seen& s : seen_) EXPECT_LE(s.data.size(), kServerReceiveBytes);
  EXPECT_GE(Count(EventKind::DataArrived), 4u);
}

TEST_F(ServerSocket, BeyondTheBoundTheClientIdleLongestIsClosed) {
  ASSERT_TRUE(Start());
  std::vector<std::unique_ptr<PeerSocket>> peers;
  for (std::size_t i = 0; i < kServerMaxClients; ++i) {
    peers.push_back(Connect());
    // Waits for each connection before opening the next, so the server sees the clients in vector
    // order.
    ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == i + 1; }));
  }
  // peers[0] sends, so it becomes the most recently active client. peers[1] is then the one idle
  // longest and must be closed when the newcomer goes over the bound.
  Send(*peers[0], "still here");
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::DataArrived) == 1; }));
  auto newcomer = Connect();
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == kServerMaxClients + 1; }));
  EXPECT_TRUE(Closed(*peers[1]));
  EXPECT_FALSE(peers[0]->ClosedByServer());
  for (std::size_t i = 2; i < peers.size(); ++i) EXPECT_FALSE(peers[i]->ClosedByServer()) << i;
  EXPECT_FALSE(newcomer->ClosedByServer());
}

TEST_F(ServerSocket, StartingAgainKeepsTheServerAndATakenPortRefusesASecondOne) {
  ASSERT_TRUE(Start());
  auto peer = Connect();
  ASSERT_TRUE(host_->PumpUntil([&] { return Count(EventKind::ClientConnected) == 1; }));
  // Starting again on the same window must succeed and keep the connected client. A second
  // window's server on the same port must fail to start.
  EXPECT_TRUE(Start());
  EXPECT_FALSE(peer->ClosedByServer());
  WindowHandle other = Open();
  platform().SetServerPort(other, "服务器1", port_);
  EXPECT_FALSE(platform().StartServer(other, "服务器1", [](const IpAddress&) { return true; }));
}

TEST_F(ServerSocket, TheLocalAddressesAreOtherMachinesWayInIpv4First) {
  const std::vector<std::string> addresses = platform().LocalIpAddresses();
  bool seen_v6 = false;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const std::string& a = addresses[i];
    const bool v6 = a.find(':') != std::string::npos;
    // Once an address containing ':' has been seen, any later address without one fails. So IPv4
    // addresses must all come first.
    EXPECT_FALSE(seen_v6 && !v6) << "IPv4 after IPv6: " << a;
    seen_v6 = seen_v6 || v6;
    // rfind with position 0 only matches at the start, so this is a prefix test: it returns 0
    // exactly when a begins with "127.".
    EXPECT_NE(a.rfind("127.", 0), 0u) << a;
    EXPECT_NE(a, "::1");
    EXPECT_NE(a.rfind("fe80:", 0), 0u) << a;
    // Every address must differ from all of the addresses before it, so no address is listed
    // twice.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(addresses[j], a);
  }
}

// The machine's links: loopback among them, every length one its family
// allows, and every address the display shows on one of them.
TEST_F(ServerSocket, TheMachinesNetworksHoldLoopbackAndEveryAddressShown) {
  const std::vector<IpNetwork> networks = platform().LocalNetworks();
  std::string seen;
  for (const IpNetwork& network : networks) {
    seen += IpAddressText(network.address) + "/" + std::to_string(network.prefix_length) + " ";
    // No prefix may be longer than the number of bits AddressBits gives for the address's family.
    EXPECT_LE(network.prefix_length, AddressBits(network.address)) << IpAddressText(network.address);
  }
  EXPECT_NE(std::find(networks.begin(), networks.end(), IpNetwork{IpAddress::Ipv4(127, 0, 0, 1), 8}), networks.end())
      << seen;
  for (const std::string& shown : platform().LocalIpAddresses()) {
    bool on_a_link = false;
    // Each shown address must equal the text of some network's address.
    for (const IpNetwork& network : networks) on_a_link = on_a_link || IpAddressText(network.address) == shown;
    EXPECT_TRUE(on_a_link) << shown << " is on none of " << seen;
  }
}

}  // namespace
}  // namespace ime::conformance
