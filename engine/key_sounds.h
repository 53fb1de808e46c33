// Small services of the key handler: the key sound clips, the tracked Caps Lock
// state and the letter test.
#pragma once

#include <string_view>

namespace ime {

struct Program;

// Plays the clip of a digit or operator key text ("0".."9", "—", "+", "-", "*",
// "/", ".", "＝") once; any other text hands the empty clip to the player.
void PlayKeySound(Program& program, std::string_view key_text);

// 1 while Caps Lock is on, else 0. The first call reads the toggle state from the
// system; later calls look for a press since the previous call. While Caps Lock
// is held down the call waits, reading the key, until it is released.
int IsCapsLockOn(Program& program);

// 1 when the key text is one ASCII letter of either case, else 0.
int IsLetterKey(std::string_view key_text);

}  // namespace ime
