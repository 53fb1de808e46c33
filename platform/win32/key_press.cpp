// A key pressed by the program through the system's keyboard input.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

namespace ime::win32 {
namespace {

// Keys of the keyboard's own block (arrows, Delete, Insert, Home, End, Page Up
// and Down) are extended keys; without the flag they would be the keypad's.
bool IsExtendedKey(unsigned virtual_key) {
  return (virtual_key >= VK_PRIOR && virtual_key <= VK_DOWN) || virtual_key == VK_INSERT || virtual_key == VK_DELETE;
}

}  // namespace

void Win32Platform::PressVirtualKey(unsigned virtual_key) {
  const BYTE key = static_cast<BYTE>(virtual_key);
  const BYTE scan = static_cast<BYTE>(::MapVirtualKeyA(virtual_key, 0));
  const DWORD extended = IsExtendedKey(virtual_key) ? KEYEVENTF_EXTENDEDKEY : 0;
  ::keybd_event(key, scan, extended, 0);
  ::keybd_event(key, scan, extended | KEYEVENTF_KEYUP, 0);
}

}  // namespace ime::win32
