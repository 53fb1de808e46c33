/*
 * Turns one phone message into an ordered list of effects. The text is stripped of blanks, then
 * checked against the ignored words, then the command table. Text with none of these becomes a
 * disconnect plus typing, with an optional key clip. The tables' order decides which match wins.
 */
#include "phone/phone_rules.h"

#include "platform/win_constants.h"

namespace ime {

// Tested in this order and the first contained word wins. "清除回车" presses only Delete, with no
// command clip.
const PhoneCommand kPhoneCommands[7] = {
    {"清除", kVkDelete, false}, {"退格", kVkBack, true},  {"向上", kVkUp, true},     {"向下", kVkDown, true},
    {"向左", kVkLeft, true},    {"向右", kVkRight, true}, {"回车", kVkReturn, true},
};

const char* const kPhoneIgnoredWords[2] = {"请求连接", "断开连接"};

// The digits come before ".", so "3.5" plays the clip of "3".
const char* const kPhoneDigitClipOrder[11] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "."};

namespace {

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Removes only the byte 0x20. A GBK trail byte is 0x40 or above, so no double-byte character loses
// a byte.
std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

}  // namespace

std::vector<PhoneEffect> PhoneTextEffects(std::string_view gbk_text, bool speech_on) {
  using Kind = PhoneEffect::Kind;
  const std::string text = WithoutBlanks(gbk_text);
  for (const char* word : kPhoneIgnoredWords) {
    // Ignored words override commands: "请求连接向上" yields no effect.
    if (Contains(text, word)) return {};
  }
  for (const PhoneCommand& command : kPhoneCommands) {
    if (!Contains(text, command.word)) continue;
    std::vector<PhoneEffect> effects;
    if (command.command_clip) effects.push_back({Kind::PlayCommandClip, 0, {}});
    effects.push_back({Kind::PressKey, command.virtual_key, {}});
    return effects;
  }
  // The disconnect is listed before the typing, and the handler applies effects in list order.
  std::vector<PhoneEffect> effects{{Kind::Disconnect, 0, {}}, {Kind::TypeText, 0, text}};
  if (speech_on) {
    for (const char* key_text : kPhoneDigitClipOrder) {
      // The match follows the table order, not the text order: "0 1" becomes "01" and plays "1".
      if (Contains(text, key_text)) {
        effects.push_back({Kind::PlayKeyClip, 0, key_text});
        break;
      }
    }
  }
  return effects;
}

std::vector<PhoneEffect> PhoneMessageEffects(std::string_view message, bool speech_on, const Utf8ToGbk& convert) {
  // The whole message is converted in one call, before any rule sees it.
  return PhoneTextEffects(convert(message), speech_on);
}

}  // namespace ime
