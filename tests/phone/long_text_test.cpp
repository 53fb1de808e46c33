// Long phone texts typed into an application that keeps up between the
// program's events, on a desktop whose queues hold at most 10,000 posted
// messages each, as Windows' do: nothing of what arrived is lost.
#include <string>
#include <vector>

#include "tests/phone/phone_fixture.h"

namespace ime::testing {
namespace {

// Characters of three UTF-8 bytes and two GBK bytes each, none of them a
// command word, an ignored word or a digit.
const std::u8string kFiller = u8"中文输入法";

std::string Bytes(const std::u8string& utf8) { return std::string(utf8.begin(), utf8.end()); }

class LongTexts : public PhoneTest {};

// A phone sends 100 KB at once. The message is what one arrival holds: every
// byte of it reaches the application, in order, its double-byte characters
// in step; the rest of the text goes with the connection that the typed
// message ends.
TEST_F(LongTexts, EveryByteOfAnArrivalReachesTheApplicationInOrder) {
  Start(u8"静音");
  std::u8string text;
  while (text.size() < 100 * 1024) text += kFiller;
  auto client = Connect();
  const std::uint64_t before = desktop.sockets().received_bytes();
  ASSERT_GT(client->SendWithoutWaiting(Bytes(text)), 2 * sim::Desktop::kPostedMessageLimit);
  ASSERT_TRUE(Disconnected(*client));
  const std::size_t received = desktop.sockets().received_bytes() - before;
  ASSERT_GT(received, 0u);
  // A character cut off at the end of the arrival is typed as "?".
  const std::string expected = Gbk(text.substr(0, received / 3 * 3)) + (received % 3 != 0 ? "?" : "");
  EXPECT_EQ(app->typed().size(), expected.size()) << received << " bytes arrived";
  EXPECT_EQ(app->typed(), expected);
}

// Sixteen phones send a text of one arrival each at the same moment: more
// characters than one queue holds, each text typed whole.
TEST_F(LongTexts, SixteenPhonesAtOnceTypeMoreThanAQueueHoldsEachTextWhole) {
  Start(u8"静音");
  std::vector<std::unique_ptr<TcpClient>> phones;
  std::vector<std::u8string> texts;
  std::size_t typed_size = 0;
  for (std::size_t i = 0; i < kServerMaxClients; ++i) {
    phones.push_back(Connect());
    const std::string number = std::string(1, static_cast<char>('A' + i));
    std::u8string text = u8"第" + std::u8string(number.begin(), number.end()) + u8"段";
    while (text.size() + kFiller.size() <= kServerReceiveBytes) text += kFiller;
    texts.push_back(text);
    typed_size += Gbk(text).size();
  }
  ASSERT_GT(typed_size, sim::Desktop::kPostedMessageLimit * 4);
  for (std::size_t i = 0; i < phones.size(); ++i) {
    ASSERT_EQ(phones[i]->SendWithoutWaiting(Bytes(texts[i])), texts[i].size());
  }
  for (auto& phone : phones) ASSERT_TRUE(Disconnected(*phone));
  desktop.RunUntilIdle();
  EXPECT_EQ(app->typed().size(), typed_size);
  for (const std::u8string& text : texts) {
    EXPECT_NE(app->typed().find(Gbk(text)), std::string::npos) << Bytes(text).substr(0, 6);
  }
}

}  // namespace
}  // namespace ime::testing
