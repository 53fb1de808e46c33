// Phone messages from real TCP clients on loopback, handled by the program on
// the simulated desktop: what is pressed, typed and played, and who stays connected.
#include <vector>

#include "data/assets.h"
#include "platform/sim/encoding.h"
#include "tests/phone/phone_fixture.h"

namespace ime::testing {
namespace {

class PhoneMessages : public PhoneTest {
 protected:
  std::vector<unsigned> Keys() const { return app->key_downs(); }
};

TEST_F(PhoneMessages, AnIgnoredWordAnywhereDoesNothingAndKeepsTheClient) {
  Start();
  auto client = Connect();
  for (const char8_t* message : {u8"请求连接", u8"回车断开连接", u8"断开 连接回车清除", u8"你好请求连接123"}) {
    Deliver(*client, message);
  }
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(app->typed(), "");
  EXPECT_EQ(Clips(), 0u);
  EXPECT_FALSE(client->ClosedByServer());  // "断开连接" does not disconnect
}

TEST_F(PhoneMessages, CommandWordsPressTheirKeyAfterTheCommandClip) {
  Start(u8"静音");
  auto client = Connect();
  struct Case {
    const char8_t* message;
    unsigned key;
    bool clip;
  };
  const Case cases[] = {
      {u8"向 上", kVkUp, true},        // a blank inside the word
      {u8"你好回车", kVkReturn, true},  // the text before the word is not typed
      {u8"回车清除", kVkDelete, false}, // 清除 is tested first: Delete, no clip
      {u8"向下", kVkDown, true},         {u8"向左", kVkLeft, true},
      {u8"向右", kVkRight, true},       {u8"\xFF\xFE回车", kVkReturn, true},  // invalid UTF-8 before it
  };
  for (const Case& c : cases) {
    app->ClearLog();
    desktop.ClearPerceived();
    const std::size_t clips = Clips();
    Deliver(*client, c.message);
    // The clip starts before the key goes down, and the key comes up again.
    std::vector<sim::Perceived> expected;
    if (c.clip) expected.push_back({sim::Perceived::Kind::Clip, std::string(data::CommandClip()), 0, 0});
    expected.push_back({sim::Perceived::Kind::KeyDown, "", c.key, 0});
    expected.push_back({sim::Perceived::Kind::KeyUp, "", c.key, 0});
    EXPECT_EQ(desktop.perceived(), expected) << reinterpret_cast<const char*>(c.message);
    EXPECT_EQ(Keys(), std::vector<unsigned>{c.key}) << reinterpret_cast<const char*>(c.message);
    ASSERT_EQ(Clips(), clips + (c.clip ? 1 : 0)) << reinterpret_cast<const char*>(c.message);
    if (c.clip) {
      EXPECT_EQ(desktop.clips_played().back(), data::CommandClip());
    }
    // Nothing of the text is typed; Enter brings its own character, as a key does.
    EXPECT_EQ(app->typed(), c.key == kVkReturn ? "\r" : "");
  }
  EXPECT_FALSE(client->ClosedByServer());  // key commands keep the connection
}

TEST_F(PhoneMessages, BackspacePlaysTheClipWithTheSpeechSwitchOffAndReachesTheApplication) {
  Start(u8"静音");
  auto client = Connect();
  Deliver(*client, u8"退格");
  ASSERT_EQ(Clips(), 1u);
  EXPECT_EQ(desktop.clips_played()[0], data::CommandClip());
  // Through the keyboard: the bar's Backspace hotkey takes it and, with no code
  // typed, the key handler passes a real Backspace on.
  EXPECT_EQ(Keys(), std::vector<unsigned>{kVkBack});
}

TEST_F(PhoneMessages, ATextIsTypedAfterItsSenderIsDisconnected) {
  Start();
  auto client = Connect();
  Deliver(*client, u8"你好，世界");
  EXPECT_TRUE(Disconnected(*client));
  EXPECT_EQ(app->typed(), Gbk(u8"你好，世界"));
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Clips(), 0u);
  // The client connects again for its next message.
  auto again = Connect();
  Deliver(*again, u8"回车");
  EXPECT_EQ(Keys(), std::vector<unsigned>{kVkReturn});
}

TEST_F(PhoneMessages, ADigitTextPlaysTheClipOfTheFirstKeyTextInTheDigitOrder) {
  Start(u8"发音");
  auto client = Connect();
  Deliver(*client, u8"5.2");
  EXPECT_EQ(app->typed(), "5.2");
  ASSERT_EQ(Clips(), 1u);
  EXPECT_EQ(desktop.clips_played()[0], data::KeyClip("2"));
}

TEST_F(PhoneMessages, ADigitTextPlaysNothingWithTheSpeechSwitchOff) {
  Start(u8"静音");
  auto client = Connect();
  Deliver(*client, u8"2.5");
  EXPECT_EQ(app->typed(), "2.5");
  EXPECT_EQ(Clips(), 0u);
}

TEST_F(PhoneMessages, BlanksOnlyDisconnectAndTypeNothing) {
  Start();
  auto client = Connect();
  Deliver(*client, u8"   ");
  EXPECT_TRUE(Disconnected(*client));
  EXPECT_EQ(app->typed(), "");
  EXPECT_EQ(Clips(), 0u);
}

TEST_F(PhoneMessages, SeveralClientsEachStayOrLeaveByTheirOwnMessages) {
  Start();
  auto first = Connect();
  auto second = Connect();
  Deliver(*first, u8"向左");
  Deliver(*second, u8"向右");
  Deliver(*first, u8"中文");
  EXPECT_EQ(copy->program->globals.phone_client, "127.0.0.1:" + std::to_string(first->LocalPort()));
  EXPECT_TRUE(Disconnected(*first));
  EXPECT_FALSE(second->ClosedByServer());
  Deliver(*second, u8"回车");
  EXPECT_EQ(Keys(), (std::vector<unsigned>{kVkLeft, kVkRight, kVkReturn}));
  EXPECT_EQ(app->typed(), Gbk(u8"中文") + "\r");
}

TEST_F(PhoneMessages, InvalidUtf8AndACharacterSplitAcrossTwoArrivalsTypeNoWrongCharacter) {
  Start();
  const std::string ni = reinterpret_cast<const char*>(u8"你");  // E4 BD A0
  auto client = Connect();
  Deliver(*client, ni.substr(0, 2));
  EXPECT_TRUE(Disconnected(*client));
  auto again = Connect();
  Deliver(*again, ni.substr(2) + reinterpret_cast<const char*>(u8"好"));
  EXPECT_TRUE(Disconnected(*again));
  auto third = Connect();
  Deliver(*third, std::string("\xC0\xAF" "a\xED\xA0\x80"));  // overlong '/', a, a UTF-16 surrogate
  // Each message is converted by itself: the halves become "?", never 你 or a
  // character made of the halves.
  const std::string typed = app->typed();
  const std::string hao = Gbk(u8"好");
  ASSERT_GE(typed.size(), 4u);
  EXPECT_EQ(typed.find(Gbk(u8"你")), std::string::npos);
  const std::size_t at = typed.find(hao);
  ASSERT_NE(at, std::string::npos) << sim::Readable(typed);
  EXPECT_EQ(typed.substr(0, at).find_first_not_of('?'), std::string::npos) << sim::Readable(typed);
  const std::string last = typed.substr(at + hao.size());
  EXPECT_EQ(last.find_first_not_of("?a"), std::string::npos) << sim::Readable(typed);
  EXPECT_NE(last.find('a'), std::string::npos);
}

TEST_F(PhoneMessages, NulBytesAreBytesLikeAnyOther) {
  Start();
  auto client = Connect();
  Deliver(*client, std::string("\0", 1) + reinterpret_cast<const char*>(u8"回车"));
  EXPECT_EQ(Keys(), std::vector<unsigned>{kVkReturn});
  app->ClearLog();
  Deliver(*client, std::string("a\0b", 3));
  EXPECT_EQ(app->typed(), std::string("a\0b", 3));
}

TEST_F(PhoneMessages, MegabytesAtOnceComeAsBoundedArrivals) {
  Start();
  auto commands = Connect();
  std::string up;
  while (up.size() < 1024 * 1024) up += reinterpret_cast<const char*>(u8"向上");
  const std::uint64_t before = desktop.sockets().arrivals();
  const std::size_t sent = commands->SendWithoutWaiting(up);
  ASSERT_GT(sent, kServerReceiveBytes);
  std::size_t pressed = 0;
  // Every arrival is one message of at most kServerReceiveBytes: one Up each.
  desktop.RunUntil([&] {
    pressed = Keys().size();
    return pressed * kServerReceiveBytes >= sent && desktop.sockets().arrivals() - before == pressed;
  });
  EXPECT_EQ(desktop.sockets().arrivals() - before, pressed);
  EXPECT_GE(pressed * kServerReceiveBytes, sent);
  EXPECT_EQ(Keys(), std::vector<unsigned>(pressed, kVkUp));
  // A text of megabytes: its first arrival is typed and ends the connection.
  app->ClearLog();
  auto text = Connect();
  const std::size_t text_sent = text->SendWithoutWaiting(std::string(4 * 1024 * 1024, 'a'));
  ASSERT_GT(text_sent, kServerReceiveBytes);
  EXPECT_TRUE(Disconnected(*text));
  EXPECT_GT(app->typed().size(), 0u);
  EXPECT_LE(app->typed().size(), kServerReceiveBytes);
  EXPECT_EQ(app->typed(), std::string(app->typed().size(), 'a'));
}

TEST_F(PhoneMessages, APeerThatResetsOrNeverSendsChangesNothing) {
  Start();
  const std::size_t open = desktop.sockets().OpenSockets();
  auto silent = Connect();
  auto resetting = Connect();
  EXPECT_EQ(desktop.sockets().OpenSockets(), open + 2);
  resetting->Reset();
  EXPECT_TRUE(desktop.RunUntil([&] { return desktop.sockets().OpenSockets() == open + 1; }));
  EXPECT_FALSE(silent->ClosedByServer());
  EXPECT_EQ(app->typed(), "");
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Clips(), 0u);
}

TEST_F(PhoneMessages, BeyondTheBoundTheConnectionIdleLongestIsClosed) {
  Start();
  std::vector<std::unique_ptr<TcpClient>> clients;
  for (std::size_t i = 0; i < kServerMaxClients; ++i) clients.push_back(Connect());
  Deliver(*clients[0], u8"清除");  // the first one is heard from: the second is now idle longest
  auto newcomer = Connect();
  EXPECT_TRUE(Disconnected(*clients[1]));
  EXPECT_FALSE(clients[0]->ClosedByServer());
  for (std::size_t i = 2; i < clients.size(); ++i) EXPECT_FALSE(clients[i]->ClosedByServer()) << i;
  EXPECT_EQ(desktop.sockets().Clients(bar, kServerSocket).size(), kServerMaxClients);
  Deliver(*newcomer, u8"回车");
  EXPECT_EQ(Keys(), (std::vector<unsigned>{kVkDelete, kVkReturn}));
}

TEST_F(PhoneMessages, TheServerListensOnIpv6LoopbackToo) {
  const int probe = socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 loopback{};
  loopback.sin6_family = AF_INET6;
  loopback.sin6_addr = in6addr_loopback;
  const bool has_ipv6 = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
  if (probe >= 0) close(probe);
  if (!has_ipv6) GTEST_SKIP() << "this machine has no IPv6 loopback";
  Start();
  TcpClient client(kPhonePort, true);
  const std::string name = "[::1]:" + std::to_string(client.LocalPort());
  ASSERT_TRUE(desktop.RunUntil([&] { return copy->program->globals.phone_client == name; }))
      << copy->program->globals.phone_client;
  Deliver(client, u8"向下");
  EXPECT_EQ(Keys(), std::vector<unsigned>{kVkDown});
}

}  // namespace
}  // namespace ime::testing
