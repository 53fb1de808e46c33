// A key pressed by the program through the system's keyboard input.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

namespace ime::win32 {

void Win32Platform::PressVirtualKey(unsigned virtual_key) {
  const BYTE key = static_cast<BYTE>(virtual_key);
  const BYTE scan = static_cast<BYTE>(::MapVirtualKeyA(virtual_key, 0));
  const DWORD extended = IsExtendedKey(virtual_key) ? KEYEVENTF_EXTENDEDKEY : 0;
  ::keybd_event(key, scan, extended, 0);
  ::keybd_event(key, scan, extended | KEYEVENTF_KEYUP, 0);
}

}  // namespace ime::win32
