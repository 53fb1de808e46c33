// What every subsystem knows of the three input modes ("五笔", "拼音", "英文"):
// the colour of the mode label, the ticks of the submenu 输入法, the voice of
// the Chinese modes, and the active dictionary of a mode with its user word file.
#pragma once

#include <cstdint>
#include <string_view>

namespace ime {

struct Program;

inline constexpr const char kChineseVoice[] = "Microsoft Simplified Chinese";
inline constexpr const char kEnglishVoice[] = "Microsoft Sam";

// Selects the named voice (kChineseVoice or kEnglishVoice) for speech_voice.
// Both exist only on Windows XP with the old speech add-on: when the voice is
// not installed, an installed voice of its language (SAPI language 804 for the
// Chinese voice, 409 for the English one) speaks instead, so that Chinese is not
// read by an English default voice. True only when the named voice itself was
// selected; false too when there is no voice object.
bool SelectNamedVoice(Program& program, std::string_view name);

// The user word files of the two Chinese modes.
inline constexpr const char kWubiUserFile[] = "五笔造词.CK";
inline constexpr const char kPinyinUserFile[] = "拼音造词.CK";

// Text colour of the mode label for a mode caption; any caption but "五笔" and
// "拼音" takes the English colour.
std::uint32_t ModeColour(std::string_view mode);

// Ticks the mode's item of the submenu 输入法 and unticks the other two; a caption
// other than "五笔" and "拼音" ticks 英文.
void TickModeItem(Program& program, std::string_view mode);

// dictionary_text := the built-in dictionary of "五笔" or "拼音" followed by that
// mode's user word file, read again now; any other mode changes nothing.
void LoadModeDictionary(Program& program, std::string_view mode);

}  // namespace ime
