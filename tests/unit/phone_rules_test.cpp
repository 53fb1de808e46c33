// The rules of one phone message, as a table of GBK texts and speech switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phone/phone_rules.h"
#include "platform/win_constants.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

using Kind = PhoneEffect::Kind;

PhoneEffect Clip() { return {Kind::PlayCommandClip, 0, {}}; }
PhoneEffect Key(unsigned vk) { return {Kind::PressKey, vk, {}}; }
PhoneEffect Disconnect() { return {Kind::Disconnect, 0, {}}; }
PhoneEffect Type(const std::string& gbk) { return {Kind::TypeText, 0, gbk}; }
PhoneEffect KeyClip(const char* key_text) { return {Kind::PlayKeyClip, 0, key_text}; }

struct Case {
  const char8_t* text;
  bool speech_on;
  std::vector<PhoneEffect> effects;
};

TEST(PhoneRules, EffectsOfAMessageText) {
  const Case cases[] = {
      {u8"请求连接", true, {}},
      {u8"断开连接", true, {}},
      {u8"回车请求连接", true, {}},
      {u8"123断开 连接", true, {}},  // blanks go before the test
      {u8"清除", true, {Key(kVkDelete)}},
      {u8"退格", false, {Clip(), Key(kVkBack)}},
      {u8"向 上", false, {Clip(), Key(kVkUp)}},
      {u8"向下", true, {Clip(), Key(kVkDown)}},
      {u8"向左", true, {Clip(), Key(kVkLeft)}},
      {u8"向右", true, {Clip(), Key(kVkRight)}},
      {u8"你好回车", true, {Clip(), Key(kVkReturn)}},
      {u8"回车清除", true, {Key(kVkDelete)}},      // 清除 is tested first
      {u8"退格清除", true, {Key(kVkDelete)}},        // 清除 before 退格
      {u8"向下向上", true, {Clip(), Key(kVkUp)}},    // 向上 before 向下
      {u8"向右向左", true, {Clip(), Key(kVkLeft)}},  // 向左 before 向右
      {u8"回车向右", true, {Clip(), Key(kVkRight)}},  // 向右 before 回车
      {u8"向右退格", true, {Clip(), Key(kVkBack)}},  // 退格 before 向右
      {u8"中文", true, {Disconnect(), Type(Gbk(u8"中文"))}},
      {u8"中 文 ", true, {Disconnect(), Type(Gbk(u8"中文"))}},
      {u8"   ", true, {Disconnect(), Type("")}},
      {u8"", true, {Disconnect(), Type("")}},
      {u8"5.2", true, {Disconnect(), Type("5.2"), KeyClip("2")}},
      {u8"5.2", false, {Disconnect(), Type("5.2")}},
      {u8"32", true, {Disconnect(), Type("32"), KeyClip("2")}},
      {u8"a.b", true, {Disconnect(), Type("a.b"), KeyClip(".")}},
      {u8"908", true, {Disconnect(), Type("908"), KeyClip("8")}},
      {u8"0", true, {Disconnect(), Type("0"), KeyClip("0")}},
      {u8"全角　空格", true, {Disconnect(), Type(Gbk(u8"全角　空格"))}},  // only ASCII blanks go
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PhoneTextEffects(Gbk(c.text), c.speech_on), c.effects)
        << reinterpret_cast<const char*>(c.text) << " speech " << c.speech_on;
  }
}

TEST(PhoneRules, AWordIsFoundAnywhereByBytes) {
  // The bytes of 回车 inside other bytes count, as in any text search.
  const std::string text = "x" + std::string(1, '\0') + Gbk(u8"回车") + "\xFF";
  EXPECT_EQ(PhoneTextEffects(text, true), (std::vector<PhoneEffect>{Clip(), Key(kVkReturn)}));
}

TEST(PhoneRules, TheMessageIsConvertedByItselfBeforeTheRules) {
  std::vector<std::string> converted;
  const auto effects = PhoneMessageEffects("raw bytes", true, [&converted](std::string_view utf8) {
    converted.emplace_back(utf8);
    return Gbk(u8"向 左");
  });
  EXPECT_EQ(converted, std::vector<std::string>{"raw bytes"});
  EXPECT_EQ(effects, (std::vector<PhoneEffect>{Clip(), Key(kVkLeft)}));
}

}  // namespace
}  // namespace ime::testing
