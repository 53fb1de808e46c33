// Starting the phone server: the address display in 选字标签, and the box that
// says when the server cannot listen.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/phone/phone_fixture.h"

namespace ime::testing {
namespace {

class AddressDisplay : public PhoneTest {};

TEST_F(AddressDisplay, TheAddressesRunTogetherAfterTheLabelAndAreWrittenAgainOnTheSecondChoice) {
  desktop.sockets().SetLocalAddresses({"192.0.2.10", "198.51.100.7"});
  Start();
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"本机IP：192.0.2.10198.51.100.7"));
  auto client = Connect();
  // Typing a code replaces the display; choosing 手机输入 again writes it back,
  // keeps the code and disconnects no client.
  desktop.PressKey('A');
  desktop.RunUntilIdle();
  ASSERT_EQ(Caption(kCodeLabel), "a");
  ASSERT_NE(Caption(kCandidateLabel), Gbk(u8"本机IP：192.0.2.10198.51.100.7"));
  desktop.sockets().SetLocalAddresses({"2001:db8::7"});
  ChoosePhoneInput();
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"本机IP：2001:db8::7"));
  EXPECT_EQ(Caption(kCodeLabel), "a");
  EXPECT_TRUE(desktop.sockets().Listening(bar, kServerSocket));
  desktop.RunUntilIdle();
  EXPECT_FALSE(client->ClosedByServer());
}

TEST_F(AddressDisplay, NoAddressShowsTheLabelAlone) {
  desktop.sockets().SetLocalAddresses({});
  Start();
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"本机IP："));
}

IpAddress Ipv6(std::initializer_list<std::uint16_t> groups) {
  std::uint8_t bytes[16] = {};
  int i = 0;
  for (std::uint16_t group : groups) {
    bytes[i++] = static_cast<std::uint8_t>(group >> 8);
    bytes[i++] = static_cast<std::uint8_t>(group & 0xFF);
  }
  return IpAddress::Ipv6(bytes);
}

// The display shows the machine's global IPv6 and public IPv4 addresses: a
// phone on those links connects by them, from an address of the same link.
// The links are read when 手机输入 is chosen, each time.
TEST_F(AddressDisplay, ThePhoneOnALinkTheDisplayShowsIsAdmittedAndNoOtherPeer) {
  const IpAddress own_v6 = Ipv6({0x2001, 0xdb8, 1, 2, 0, 0, 0, 5});
  const IpAddress own_v4 = IpAddress::Ipv4(203, 0, 113, 70);
  desktop.sockets().SetLocalAddresses({IpAddressText(own_v4), IpAddressText(own_v6)});
  desktop.sockets().SetLocalNetworks({{own_v4, 26}, {own_v6, 64}, {own_v6, 128}});
  Start();
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"本机IP：203.0.113.702001:db8:1:2::5"));
  auto admits = [this](const IpAddress& peer) { return desktop.sockets().Admits(bar, kServerSocket, peer); };
  EXPECT_TRUE(admits(Ipv6({0x2001, 0xdb8, 1, 2, 0x1c3, 0x44ff, 0xfe12, 0x3456})));
  EXPECT_TRUE(admits(IpAddress::Ipv4(203, 0, 113, 100)));
  EXPECT_TRUE(admits(IpAddress::Ipv4(192, 168, 1, 20)));
  EXPECT_TRUE(admits(IpAddress::Ipv4(10, 0, 0, 9)));
  EXPECT_FALSE(admits(Ipv6({0x2001, 0xdb8, 1, 3, 0, 0, 0, 9})));
  EXPECT_FALSE(admits(IpAddress::Ipv4(203, 0, 113, 5)));
  EXPECT_FALSE(admits(IpAddress::Ipv4(8, 8, 8, 8)));

  // The machine moves to another network; choosing the item again reads its links.
  auto client = Connect();
  desktop.sockets().SetLocalNetworks({{IpAddress::Ipv4(198, 51, 100, 7), 24}});
  ChoosePhoneInput();
  EXPECT_TRUE(admits(IpAddress::Ipv4(198, 51, 100, 99)));
  EXPECT_FALSE(admits(IpAddress::Ipv4(203, 0, 113, 100)));
  EXPECT_FALSE(admits(Ipv6({0x2001, 0xdb8, 1, 2, 0x1c3, 0x44ff, 0xfe12, 0x3456})));
  EXPECT_TRUE(admits(IpAddress::Ipv4(192, 168, 1, 20)));
  desktop.RunUntilIdle();
  EXPECT_FALSE(client->ClosedByServer());
}

TEST_F(AddressDisplay, TheServerIsOffUntilTheItemIsChosen) {
  desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(u8"[输入状态]\r\n输入法=五笔\r\n"));
  Copy& started = Launch();
  desktop.RunUntilIdle();
  EXPECT_FALSE(desktop.sockets().Listening(started.bar(), kServerSocket));
  EXPECT_THROW(TcpClient client(kPhonePort), std::runtime_error);
}

// Another program listening on a port, every IPv4 address, until it goes.
class PortHolder {
 public:
  explicit PortHolder(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const int on = 1;  // the connections of earlier tests that still settle on the port do not hold it
    if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 4) != 0) {
      throw std::runtime_error("the test cannot hold port " + std::to_string(port) + " (binding it needs root)");
    }
  }
  ~PortHolder() { Release(); }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST_F(AddressDisplay, WhenThePortIsTakenABoxSaysSoTheAddressesShowAndTheNextChoiceTriesAgain) {
  desktop.sockets().SetLocalAddresses({"192.0.2.10"});
  desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(u8"[输入状态]\r\n输入法=五笔\r\n"));
  copy = &Launch();
  bar = copy->bar();
  app = &desktop.CreateApplication("notepad");
  PortHolder other_program(kPhonePort);

  desktop.ScriptMessageBoxAnswer(kIdOk);
  ChoosePhoneInput();
  ASSERT_EQ(desktop.message_boxes().size(), 1u);
  const sim::MessageBoxRecord& box = desktop.message_boxes()[0];
  EXPECT_EQ(box.text, Gbk(u8"手机输入无法启动：端口119已被占用。"));
  EXPECT_EQ(box.title, "");  // the default title
  EXPECT_EQ(box.style, kMbOk);
  EXPECT_EQ(box.owner, bar);
  EXPECT_FALSE(desktop.sockets().Listening(bar, kServerSocket));
  EXPECT_EQ(Caption(kCandidateLabel), Gbk(u8"本机IP：192.0.2.10"));  // after the box

  other_program.Release();
  ChoosePhoneInput();
  EXPECT_EQ(desktop.message_boxes().size(), 1u);
  ASSERT_TRUE(desktop.sockets().Listening(bar, kServerSocket));
  auto client = Connect();
  desktop.SetForeground(app->window());
  Deliver(*client, u8"中文");
  EXPECT_EQ(app->typed(), Gbk(u8"中文"));
}

}  // namespace
}  // namespace ime::testing
