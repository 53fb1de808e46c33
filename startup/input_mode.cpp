#include "startup/input_mode.h"

#include "common/bar_controls.h"
#include "common/program_state.h"
#include "data/assets.h"
#include "engine/hotkeys.h"
#include "common/settings.h"

namespace ime {
namespace {

constexpr std::uint32_t kWubiColour = 0x00FF00FF;
constexpr std::uint32_t kPinyinColour = 0x00FF0000;
constexpr std::uint32_t kEnglishColour = 0x0000FF00;

// Empties the code and the candidates and hides the page buttons.
void ClearTyping(Program& program) {
  Platform& platform = program.platform;
  platform.SetCaption(program.bar, kCodeLabel, "");
  platform.SetCaption(program.bar, kCandidateLabel, "");
  platform.SetControlVisible(program.bar, kPageUpButton, false);
  platform.SetControlVisible(program.bar, kPageDownButton, false);
}

}  // namespace

std::uint32_t ModeColour(std::string_view mode) {
  if (mode == kWubiMode) return kWubiColour;
  if (mode == kPinyinMode) return kPinyinColour;
  return kEnglishColour;
}

std::string_view ModeVoice(std::string_view mode) { return mode == kEnglishMode ? kEnglishVoice : kChineseVoice; }

bool SelectNamedVoice(Program& program, std::string_view name) {
  Voice* voice = program.globals.speech_voice.get();
  if (voice == nullptr) return false;
  if (voice->SelectVoice(name)) return true;
  voice->SelectVoiceOfLanguage(name == kEnglishVoice ? "409" : "804");
  return false;
}

void TickModeItem(Program& program, std::string_view mode) {
  Platform& platform = program.platform;
  const bool wubi = mode == kWubiMode, pinyin = mode == kPinyinMode;
  platform.SetMenuChecked(program.bar, kWubiModeItem, wubi);
  platform.SetMenuChecked(program.bar, kPinyinModeItem, pinyin);
  platform.SetMenuChecked(program.bar, kEnglishModeItem, !wubi && !pinyin);
}

void LoadModeDictionary(Program& program, std::string_view mode) {
  std::string_view built_in;
  const char* user_file = nullptr;
  if (mode == kWubiMode) {
    built_in = data::WubiDictionary();
    user_file = "五笔造词.CK";
  } else if (mode == kPinyinMode) {
    built_in = data::PinyinDictionary();
    user_file = "拼音造词.CK";
  } else {
    return;
  }
  std::string user_words;
  if (!program.platform.ReadWholeFile(ProgramFilePath(program, user_file), user_words)) user_words.clear();
  std::string text;
  text.reserve(built_in.size() + user_words.size());
  text.append(built_in);
  text.append(user_words);
  program.globals.dictionary_text = std::move(text);
}

void SwitchInputMode(Program& program, std::string_view target) {
  Platform& platform = program.platform;
  ClearTyping(program);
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
