// A bounded load on loopback: 1,000 connections in waves of ten at once, 10,000
// messages, every key command and every text accounted for in the application,
// and nothing left open or held once the clients have gone.
#include <dirent.h>
#include <malloc.h>

#include <cstddef>
#include <string>
#include <vector>

#include "phone/phone_rules.h"
#include "tests/phone/phone_fixture.h"

namespace ime::testing {
namespace {

constexpr int kWaves = 100;
constexpr int kClientsAtOnce = 10;
constexpr int kCommandsPerClient = 9;  // then one text, which ends the connection

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  if (DIR* directory = opendir("/proc/self/fd")) {
    while (readdir(directory) != nullptr) ++count;
    closedir(directory);
  }
  return count;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

class PhoneLoad : public PhoneTest {};

TEST_F(PhoneLoad, AThousandConnectionsAndTenThousandMessagesAreAllAccountedFor) {
  Start(u8"静音");
  const std::vector<std::u8string> words = {u8"清除", u8"退格", u8"向上", u8"向下", u8"向左", u8"向右", u8"回车"};
  std::size_t descriptors = 0, heap = 0, clip_bytes = 0;
  std::size_t messages = 0, connections = 0;
  for (int wave = 0; wave < kWaves; ++wave) {
    app->ClearLog();
    desktop.ClearPerceived();
    if (wave == 1) {  // after a first wave has grown what the run keeps anyway
      descriptors = OpenDescriptors();
      heap = HeapInUse();
      for (const std::string& clip : desktop.clips_played()) clip_bytes += clip.size();
    }
    std::vector<std::unique_ptr<TcpClient>> clients;
    for (int i = 0; i < kClientsAtOnce; ++i) clients.push_back(Connect());
    connections += clients.size();
    std::vector<unsigned> expected_keys;
    std::string expected_text;
    for (int round = 0; round < kCommandsPerClient; ++round) {
      for (int i = 0; i < kClientsAtOnce; ++i) {
        const std::size_t word = static_cast<std::size_t>(wave + i + round) % words.size();
        Deliver(*clients[i], words[word]);
        expected_keys.push_back(kPhoneCommands[word].virtual_key);
        // Enter and Backspace bring their characters, as the keys do.
        if (kPhoneCommands[word].virtual_key == kVkReturn) expected_text += '\r';
        if (kPhoneCommands[word].virtual_key == kVkBack) expected_text += '\b';
        ++messages;
      }
    }
    for (int i = 0; i < kClientsAtOnce; ++i) {
      const std::string text = "wave" + std::to_string(wave) + "client" + std::to_string(i);
      Deliver(*clients[i], u8"第" + std::u8string(text.begin(), text.end()) + u8"条");
      expected_text += Gbk(u8"第") + text + Gbk(u8"条");
      ++messages;
    }
    for (int i = 0; i < kClientsAtOnce; ++i) ASSERT_TRUE(Disconnected(*clients[i])) << wave << " " << i;
    ASSERT_EQ(app->key_downs(), expected_keys) << "wave " << wave;
    ASSERT_EQ(app->typed(), expected_text) << "wave " << wave;
  }
  EXPECT_EQ(connections, 1000u);
  EXPECT_EQ(messages, 10000u);
  EXPECT_EQ(desktop.sockets().OpenSockets(), 1u);  // the listener alone
  EXPECT_EQ(OpenDescriptors(), descriptors);
  // The heap holds what it held after the first wave, plus the clips the
  // desktop has recorded since (its record of what the user heard).
  std::size_t clip_bytes_now = 0;
  for (const std::string& clip : desktop.clips_played()) clip_bytes_now += clip.size();
  app->ClearLog();
  desktop.ClearPerceived();
  const long long growth = static_cast<long long>(HeapInUse()) - static_cast<long long>(heap) -
                           static_cast<long long>(clip_bytes_now - clip_bytes);
  EXPECT_LT(growth, 1024 * 1024) << "heap grew by " << growth << " bytes beyond the recorded clips";
}

}  // namespace
}  // namespace ime::testing
