// The three input modes of the bar ("五笔", "拼音", "英文"): the mode is the caption
// of the mode label; switching it sets colour, voice, Backspace capture, the saved
// value, the active dictionary and the menu ticks.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/input_modes.h"
#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// The voice of a mode: the English voice for "英文", the Chinese one otherwise.
std::string_view ModeVoice(std::string_view mode);

// Puts the bar into the target mode.
void SwitchInputMode(Program& program, std::string_view target);

// The mode label's left press: 拼音 → 五笔 → 英文 → 拼音.
void CycleInputMode(Program& program, const Event& event);
void OnPinyinModeMenuClick(Program& program, const Event& event);
void OnWubiModeMenuClick(Program& program, const Event& event);
void OnEnglishModeMenuClick(Program& program, const Event& event);

}  // namespace ime
