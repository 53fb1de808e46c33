// Starting the phone server: the address display in 选字标签.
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

TEST_F(AddressDisplay, TheServerAdmitsPeersOfTheLocalNetworkOnly) {
  Start();
  EXPECT_TRUE(desktop.sockets().Admits(bar, kServerSocket, IpAddress::Ipv4(192, 168, 1, 20)));
  EXPECT_TRUE(desktop.sockets().Admits(bar, kServerSocket, IpAddress::Ipv4(10, 0, 0, 9)));
  EXPECT_FALSE(desktop.sockets().Admits(bar, kServerSocket, IpAddress::Ipv4(8, 8, 8, 8)));
  EXPECT_FALSE(desktop.sockets().Admits(bar, kServerSocket, IpAddress::Ipv4(203, 0, 113, 5)));
}

TEST_F(AddressDisplay, TheServerIsOffUntilTheItemIsChosen) {
  desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(u8"[输入状态]\r\n输入法=五笔\r\n"));
  Copy& started = Launch();
  desktop.RunUntilIdle();
  EXPECT_FALSE(desktop.sockets().Listening(started.bar(), kServerSocket));
  EXPECT_THROW(TcpClient client(kPhonePort), std::runtime_error);
}

}  // namespace
}  // namespace ime::testing
