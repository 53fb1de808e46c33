/*
 * Keeps four things in step: the bar's speech label, its colour, the ticks of the menu items 开启
 * and 关闭, and the saved speech setting. The label's caption is the state. ShowSpeechSwitch reads
 * the caption and derives the colour and the ticks from it. ToggleSpeech flips the caption on a
 * left press, saves the new value and then calls ShowSpeechSwitch. The two menu handlers set the
 * setting, the ticks, the caption and the colour directly. They do not go through
 * ShowSpeechSwitch, which is why choosing 开启 leaves a different colour than a toggle does.
 */
#include "startup/speech_switch.h"

#include <cstdint>

#include "common/bar_controls.h"
#include "common/program_state.h"
#include "common/settings.h"

namespace ime {
namespace {

constexpr std::uint32_t kSpeechOnColour = 0x000000FF;      // red
// This colour stays only until the next ShowSpeechSwitch, which recolours an on caption with
// kSpeechOnColour.
constexpr std::uint32_t kSpeechOnMenuColour = 0x0000FFFF;  // yellow, when 开启 was chosen
constexpr std::uint32_t kSpeechOffColour = 0x00FF0090;     // violet

// Sets the two items to opposite states, so exactly one of 开启 and 关闭 is ticked after each call.
void TickSpeechItems(Program& program, bool on) {
  program.platform.SetMenuChecked(program.bar, kSpeechOnItem, on);
  program.platform.SetMenuChecked(program.bar, kSpeechOffItem, !on);
}

}  // namespace

void ShowSpeechSwitch(Program& program) {
  // Only an exact match with kSpeechOn counts as on; any other caption, including an empty one, is
  // shown as off.
  const bool on = program.platform.GetCaption(program.bar, kSpeechLabel) == kSpeechOn;
  program.platform.SetTextColour(program.bar, kSpeechLabel, on ? kSpeechOnColour : kSpeechOffColour);
  TickSpeechItems(program, on);
}

void ToggleSpeech(Program& program, const Event&) {
  Platform& platform = program.platform;
  if (platform.GetDragAnywhere(program.bar)) platform.SetDragAnywhere(program.bar, false);
  const std::string caption = platform.GetCaption(program.bar, kSpeechLabel);
  // A caption that is neither value leaves flipped null. Nothing is then changed or saved, and
  // ShowSpeechSwitch below just shows it as off.
  const char* flipped = caption == kSpeechOn ? kSpeechOff : caption == kSpeechOff ? kSpeechOn : nullptr;
  if (flipped != nullptr) {
    platform.SetCaption(program.bar, kSpeechLabel, flipped);
    WriteSetting(program, kSpeechSection, kSpeechKey, flipped);
  }
  ShowSpeechSwitch(program);
}

void OnSpeechOnMenuClick(Program& program, const Event&) {
  // The setting is written first, so it is saved even though the label is updated afterwards.
  WriteSetting(program, kSpeechSection, kSpeechKey, kSpeechOn);
  TickSpeechItems(program, true);
  program.platform.SetCaption(program.bar, kSpeechLabel, kSpeechOn);
  program.platform.SetTextColour(program.bar, kSpeechLabel, kSpeechOnMenuColour);
}

void OnSpeechOffMenuClick(Program& program, const Event&) {
  WriteSetting(program, kSpeechSection, kSpeechKey, kSpeechOff);
  TickSpeechItems(program, false);
  program.platform.SetCaption(program.bar, kSpeechLabel, kSpeechOff);
  program.platform.SetTextColour(program.bar, kSpeechLabel, kSpeechOffColour);
}

}  // namespace ime
