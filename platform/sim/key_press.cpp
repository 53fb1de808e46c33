// A key pressed by the program: down and up with keybd_event, as the Windows
// backend presses it.
#include "platform/sim/desktop.h"

namespace ime::sim {

void SimPlatform::PressVirtualKey(unsigned virtual_key) {
  const auto key = static_cast<unsigned char>(virtual_key);
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, kKeyEventKeyUp, 0);
}

}  // namespace ime::sim
