/*
 * Turns a mode caption into the bar's look and behaviour: the mode label's colour, the tick among
 * the mode items, the dictionary text the lookups search and the speaking voice. Each function
 * tests only for kWubiMode and kPinyinMode, so any other caption counts as English.
 */
#include "common/input_modes.h"

#include <string>

#include "common/bar_controls.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "data/assets.h"

namespace ime {
namespace {

constexpr std::uint32_t kWubiColour = 0x00FF00FF;
constexpr std::uint32_t kPinyinColour = 0x00FF0000;
constexpr std::uint32_t kEnglishColour = 0x0000FF00;

}  // namespace

std::uint32_t ModeColour(std::string_view mode) {
  // Checked in this order; an empty or unknown caption falls through to the English colour.
  if (mode == kWubiMode) return kWubiColour;
  if (mode == kPinyinMode) return kPinyinColour;
  return kEnglishColour;
}

void TickModeItem(Program& program, std::string_view mode) {
  Platform& platform = program.platform;
  const bool wubi = mode == kWubiMode, pinyin = mode == kPinyinMode;
  platform.SetMenuChecked(program.bar, kWubiModeItem, wubi);
  platform.SetMenuChecked(program.bar, kPinyinModeItem, pinyin);
  // Exactly one of the three items ends up ticked, since 英文 takes every case where neither other
  // test holds.
  platform.SetMenuChecked(program.bar, kEnglishModeItem, !wubi && !pinyin);
}

void LoadModeDictionary(Program& program, std::string_view mode) {
  std::string_view built_in;
  const char* user_file = nullptr;
  if (mode == kWubiMode) {
    built_in = data::WubiDictionary();
    user_file = kWubiUserFile;
  } else if (mode == kPinyinMode) {
    built_in = data::PinyinDictionary();
    user_file = kPinyinUserFile;
  } else {
    // English has no dictionary, so dictionary_text keeps whatever the last Chinese mode loaded.
    return;
  }
  // A missing user word file adds nothing, and so does one that cannot be read.
  std::string user_words;
  if (program.platform.ReadWholeFile(ProgramFilePath(program, user_file), user_words) != FileRead::Read) {
    user_words.clear();
  }
  std::string text;
  text.reserve(built_in.size() + user_words.size());
  text.append(built_in);
  text.append(user_words);
  program.globals.dictionary_text = std::move(text);
}

bool SelectNamedVoice(Program& program, std::string_view name) {
  Voice* voice = program.globals.speech_voice.get();
  if (voice == nullptr) return false;
  if (voice->SelectVoice(name)) return true;
  // Any name but kEnglishVoice falls back to the Chinese language, and false is returned even when
  // this fallback succeeds.
  voice->SelectVoiceOfLanguage(name == kEnglishVoice ? "409" : "804");
  return false;
}

}  // namespace ime
