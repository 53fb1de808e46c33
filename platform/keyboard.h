// System-wide hotkeys and the keyboard: the keyboard part of the platform interface.
#pragma once

#include "platform/types.h"

namespace ime {

class KeyboardFacilities {
 public:
  virtual ~KeyboardFacilities() = default;

  // RegisterHotKey / UnregisterHotKey on a window of the program; a hotkey fires
  // as a kWmHotkey message with the id in wparam. False when the system refuses
  // (another program holds the key); the Windows backend reports that too.
  virtual bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers, unsigned virtual_key) = 0;
  virtual bool UnregisterHotKey(WindowHandle window, int id) = 0;
};

}  // namespace ime
