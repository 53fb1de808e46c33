// The three input modes of the bar ("五笔", "拼音", "英文"): the mode is the caption
// of the mode label; switching it sets colour, voice, Backspace capture, the saved
// value, the active dictionary and the menu ticks.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Text colour of the mode label for a mode caption; any caption but "五笔" and
// "拼音" takes the English colour.
std::uint32_t ModeColour(std::string_view mode);
// The voice of a mode: the English voice for "英文", the Chinese one otherwise.
std::string_view ModeVoice(std::string_view mode);
inline constexpr const char kChineseVoice[] = "Microsoft Simplified Chinese";
inline constexpr const char kEnglishVoice[] = "Microsoft Sam";

// Selects the named voice (kChineseVoice or kEnglishVoice) for speech_voice.
// Both exist only on Windows XP with the old speech add-on: when the voice is
// not installed, an installed voice of its language (SAPI language 804 for the
// Chinese voice, 409 for the English one) speaks instead, so that Chinese is not
// read by an English default voice. True only when the named voice itself was
// selected; false too when there is no voice object.
bool SelectNamedVoice(Program& program, std::string_view name);

// Ticks the mode's item of the submenu 输入法 and unticks the other two; a caption
// other than "五笔" and "拼音" ticks 英文.
void TickModeItem(Program& program, std::string_view mode);

// dictionary_text := the built-in dictionary of "五笔" or "拼音" followed by that
// mode's user word file, read again now; any other mode changes nothing.
void LoadModeDictionary(Program& program, std::string_view mode);

// Puts the bar into the target mode.
void SwitchInputMode(Program& program, std::string_view target);

// The mode label's left press: 拼音 → 五笔 → 英文 → 拼音.
void CycleInputMode(Program& program, const Event& event);
void OnPinyinModeMenuClick(Program& program, const Event& event);
void OnWubiModeMenuClick(Program& program, const Event& event);
void OnEnglishModeMenuClick(Program& program, const Event& event);

}  // namespace ime
