/*
 * Creates, frees and runs the program's shared state around the bar window. CreateGlobals empties
 * the histories and stored pages, sizes the hotkey id table to kHotkeyRows zeros and makes a
 * speech voice. LaunchProgram then registers FreeGlobals as the exit clean-up and creates the bar,
 * whose events go to OnBarEvent. StartProgram adds the message loop and EndProgram.
 */
#include "startup/program_start.h"

#include "engine/hotkeys.h"
#include "startup/bar.h"
#include "startup/bar_design.h"
#include "startup/lifecycle.h"

namespace ime {

void CreateGlobals(Program& program) {
  Globals& g = program.globals;
  g.typed_code_history.clear();
  g.hotkey_ids.assign(kHotkeyRows, 0);
  g.speech_voice = program.platform.CreateVoice();
  g.stored_pages.clear();
  g.pinyin_code_history.clear();
}

void FreeGlobals(Program& program) {
  Globals& g = program.globals;
  g.phone_client.clear();
  g.dictionary_text.clear();
  g.wubi_duplicate_text.clear();
  g.typed_code_history.clear();
  g.hotkey_ids.clear();
  g.speech_voice.reset();
  g.english_word.clear();
  g.stored_pages.clear();
  g.pinyin_duplicate_text.clear();
  g.pinyin_code_history.clear();
}

void LaunchProgram(Program& program) {
  // The globals are made before the bar exists, so the bar's creation event already finds them in
  // place.
  CreateGlobals(program);
  // The clean-up captures the Program by reference, so the Program must outlive the platform's
  // exit clean-up.
  program.platform.SetExitCleanup([&program] { FreeGlobals(program); });
  program.bar = program.platform.CreateDesignedWindow(
      BarDesign(), [&program](const Event& event) { OnBarEvent(program, event); });
}

void StartProgram(Program& program) {
  LaunchProgram(program);
  program.platform.RunMessageLoop();
  EndProgram(program);
}

}  // namespace ime
