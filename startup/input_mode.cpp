/*
 * Switches the bar between input modes, and keeps the mode only as the mode label's caption.
 * SwitchInputMode clears the typing and adjusts Backspace capture by comparing the current caption
 * with the target. It then sets the label's colour and caption, the voice, the saved setting, the
 * dictionary and the menu tick. CycleInputMode and the three menu handlers all go through it.
 */
#include "startup/input_mode.h"

#include "common/bar_controls.h"
#include "common/program_state.h"
#include "engine/hotkeys.h"
#include "common/settings.h"

namespace ime {
namespace {

// Empties the code and the candidates and hides the page buttons.
void ClearTyping(Program& program) {
  Platform& platform = program.platform;
  platform.SetCaption(program.bar, kCodeLabel, "");
  platform.SetCaption(program.bar, kCandidateLabel, "");
  platform.SetControlVisible(program.bar, kPageUpButton, false);
  platform.SetControlVisible(program.bar, kPageDownButton, false);
}

}  // namespace

std::string_view ModeVoice(std::string_view mode) { return mode == kEnglishMode ? kEnglishVoice : kChineseVoice; }

void SwitchInputMode(Program& program, std::string_view target) {
  Platform& platform = program.platform;
  ClearTyping(program);
  // The current caption is read before it is overwritten below. Going from 五笔 to 英文 releases the
  // Backspace row, 英文 to 拼音 registers it, and 五笔 to 拼音 leaves it alone; a target outside the three
  // modes changes neither.
  const bool current_english = platform.GetCaption(program.bar, kModeLabel) == kEnglishMode;
  const bool target_english = target == kEnglishMode;
  if (target_english && !current_english) {
    ReleaseHotkeyRow(program, kBackspaceRow);
  } else if ((target == kWubiMode || target == kPinyinMode) && current_english) {
    RegisterHotkeyRow(program, kBackspaceRow);
  }
  platform.SetTextColour(program.bar, kModeLabel, ModeColour(target));
  platform.SetCaption(program.bar, kModeLabel, target);
  SelectNamedVoice(program, ModeVoice(target));
  WriteSetting(program, kInputModeSection, kInputModeKey, target);
  LoadModeDictionary(program, target);
  TickModeItem(program, target);
}

void CycleInputMode(Program& program, const Event&) {
  Platform& platform = program.platform;
  // A press on the mode label first ends any drag-anywhere that was left on.
  if (platform.GetDragAnywhere(program.bar)) platform.SetDragAnywhere(program.bar, false);
  const std::string mode = platform.GetCaption(program.bar, kModeLabel);
  if (mode == kPinyinMode) {
    SwitchInputMode(program, kWubiMode);
  } else if (mode == kWubiMode) {
    SwitchInputMode(program, kEnglishMode);
  } else if (mode == kEnglishMode) {
    SwitchInputMode(program, kPinyinMode);
  } else {
    ClearTyping(program);
  }
}

void OnPinyinModeMenuClick(Program& program, const Event&) { SwitchInputMode(program, kPinyinMode); }
void OnWubiModeMenuClick(Program& program, const Event&) { SwitchInputMode(program, kWubiMode); }
void OnEnglishModeMenuClick(Program& program, const Event&) { SwitchInputMode(program, kEnglishMode); }

}  // namespace ime
