// A key pressed by the program: down and up through the desktop's keyboard,
// as keybd_event would send them.
#include "platform/sim/desktop.h"

namespace ime::sim {

void SimPlatform::PressVirtualKey(unsigned virtual_key) {
  CheckRunning();
  desktop_.HoldKey(virtual_key);
  desktop_.ReleaseKey(virtual_key);
}

}  // namespace ime::sim
