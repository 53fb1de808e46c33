// What the user perceives of the programs, in the one order in which the
// programs made it: speech spoken, clips played, characters typed into a
// window, and keys pressed and released by a program. The desktop keeps it
// beside its logs of each kind, so that a test can see, say, that a word is
// spoken before it is typed, or that a key pressed is released too.
#pragma once

#include <string>

#include "platform/types.h"

namespace ime::sim {

struct Perceived {
  enum class Kind {
    Speech,   // a voice spoke `text`
    Clip,     // a clip of bytes `text` was played
    Typed,    // characters were posted to `window` (WM_CHAR by PostMessageA or
              // PostMessageW): `text` holds them in GBK ("?" for a character
              // GBK lacks); one entry for characters posted one after the
              // other to one window
    KeyDown,  // `key` went down: keybd_event (window 0) or WM_KEYDOWN posted to `window`
    KeyUp,    // `key` went up, likewise
  };
  Kind kind = Kind::Speech;
  std::string text;
  unsigned key = 0;
  WindowHandle window = 0;
  bool operator==(const Perceived&) const = default;
};

}  // namespace ime::sim
