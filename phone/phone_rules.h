// The rules of one phone message, as a pure function: from the bytes that one
// arrival delivered and the speech switch to the list of effects, in order.
// No program state, no platform call: the phone link's event handler applies
// the effects with the sockets, keys and sounds of the platform.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ime {

struct PhoneEffect {
  enum class Kind {
    PlayCommandClip,  // start the command clip
    PressKey,         // press and release `virtual_key`
    Disconnect,       // close the sender's connection
    TypeText,         // pass `text` (GBK) to SendTextToFocus
    PlayKeyClip,      // play the key sound clip of the key text `text`
  };
  Kind kind = Kind::TypeText;
  unsigned virtual_key = 0;
  std::string text;
  bool operator==(const PhoneEffect&) const = default;
};

// A phone command word and the key it presses.
struct PhoneCommand {
  const char* word;
  unsigned virtual_key;
  bool command_clip;  // the command clip starts before the key
};

// The seven command words in the order they are tested.
extern const PhoneCommand kPhoneCommands[7];
// The two words that make a message ignored.
extern const char* const kPhoneIgnoredWords[2];
// The key texts whose clip a typed text may play, in the order they are tested.
extern const char* const kPhoneDigitClipOrder[11];

// Converts the bytes of one message from UTF-8 to GBK, by themselves.
using Utf8ToGbk = std::function<std::string(std::string_view utf8)>;

// The effects of one phone message: its bytes converted to GBK, every ASCII
// blank removed; an ignored word anywhere: nothing; else the first command word
// it contains: the command clip (unless the word says otherwise) and the key;
// else: disconnect the sender, type the text, and with the speech switch on the
// clip of the first key text of the digit clip order that the text contains.
std::vector<PhoneEffect> PhoneMessageEffects(std::string_view message, bool speech_on, const Utf8ToGbk& convert);

// The same rules over the GBK text of a message, after conversion.
std::vector<PhoneEffect> PhoneTextEffects(std::string_view gbk_text, bool speech_on);

}  // namespace ime
