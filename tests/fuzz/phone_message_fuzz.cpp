// libFuzzer target of the phone message rules: any bytes, with either speech
// switch, give one of the shapes of effects the rules allow, and never more.
// Built and run by tests/fuzz/run (clang, with AddressSanitizer and
// UndefinedBehaviorSanitizer).
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "phone/phone_rules.h"

namespace {

// UTF-8 to GBK, each byte that does not convert becoming "?", as the
// platform's converter does.
std::string Utf8ToGbk(std::string_view utf8) {
  static iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // nothing carries over from the last message
  std::string in(utf8), out;
  char* src = in.data();
  std::size_t src_left = in.size();
  char buffer[256];
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t result = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, sizeof buffer - dst_left);
    if (result == static_cast<std::size_t>(-1) && src_left > 0 && dst_left == sizeof buffer) {
      out += '?';
      ++src;
      --src_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using Kind = ime::PhoneEffect::Kind;
  const bool speech_on = (data[0] & 1) != 0;
  const std::string_view message(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<ime::PhoneEffect> effects = ime::PhoneMessageEffects(message, speech_on, Utf8ToGbk);

  std::string text;
  for (char c : Utf8ToGbk(message)) {
    if (c != ' ') text += c;
  }
  bool ignored = false;
  for (const char* word : ime::kPhoneIgnoredWords) ignored = ignored || Contains(text, word);
  if (ignored) {
    Check(effects.empty());
    return 0;
  }
  for (const ime::PhoneCommand& command : ime::kPhoneCommands) {
    if (!Contains(text, command.word)) continue;
    // The first command word decides: at most the clip, then its key.
    Check(effects.size() == (command.command_clip ? 2u : 1u));
    Check(effects.back().kind == Kind::PressKey && effects.back().virtual_key == command.virtual_key);
    if (command.command_clip) Check(effects.front().kind == Kind::PlayCommandClip);
    return 0;
  }
  // A text: the sender goes first, the text is typed without blanks, and at
  // most one clip of a key text it holds plays, only with the speech switch on.
  Check(effects.size() == 2 || effects.size() == 3);
  Check(effects[0].kind == Kind::Disconnect);
  Check(effects[1].kind == Kind::TypeText && effects[1].text == text);
  Check(effects[1].text.find(' ') == std::string::npos);
  if (effects.size() == 3) {
    Check(speech_on && effects[2].kind == Kind::PlayKeyClip && Contains(text, effects[2].text));
  } else {
    for (const char* key_text : ime::kPhoneDigitClipOrder) Check(!speech_on || !Contains(text, key_text));
  }
  return 0;
}
