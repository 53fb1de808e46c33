#include "engine/key_sounds.h"

#include "common/program_state.h"
#include "data/assets.h"
#include "engine/foreground_input.h"

namespace ime {
namespace {

// Reads Caps Lock until it reads 0: the key is up and any earlier press is taken.
void WaitForCapsLockUp(Platform& platform) {
  while (platform.GetAsyncKeyState(kVkCapital) != 0) {
  }
}

// The toggle state lives in the input state of the thread that gets the keys,
// the foreground application's.
int CapsLockToggleState(Platform& platform) {
  return ReadForegroundInput(platform, [&platform] { return platform.GetKeyState(kVkCapital) != 0 ? 1 : 0; });
}

}  // namespace

void PlayKeySound(Program& program, std::string_view key_text) {
  program.platform.PlayWaveClip(data::KeyClip(key_text));
}

int IsCapsLockOn(Program& program) {
  Platform& platform = program.platform;
  Globals& globals = program.globals;
  if (globals.caps_lock_known == 0) {
    WaitForCapsLockUp(platform);
    globals.caps_lock_on = CapsLockToggleState(platform);
    globals.caps_lock_known = 1;
  } else if (platform.GetAsyncKeyState(kVkCapital) != 0) {
    // Caps Lock went down since the previous call: one press is counted, however
    // many there were. The toggle state is not read again: the keys go to the
    // foreground application, so this thread's own key state can lag behind.
    WaitForCapsLockUp(platform);
    globals.caps_lock_on = 1 - globals.caps_lock_on;
  }
  return globals.caps_lock_on;
}

int IsLetterKey(std::string_view key_text) {
  if (key_text.size() != 1) return 0;
  const char upper = (key_text[0] >= 'a' && key_text[0] <= 'z') ? static_cast<char>(key_text[0] - 'a' + 'A') : key_text[0];
  return upper >= 'A' && upper <= 'Z' ? 1 : 0;
}

}  // namespace ime
