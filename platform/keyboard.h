// System-wide hotkeys, typing into the foreground application, key simulation
// and key state: the keyboard part of the platform interface.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/win_constants.h"

namespace ime {

// A thread id as Windows gives it. 0 is none.
using ThreadId = std::uint32_t;

// keybd_event flag: the key goes up.
constexpr std::uint32_t kKeyEventKeyUp = 0x0002;
// The key is one of the extended keys (the arrows of the arrow block, not the keypad's).
constexpr std::uint32_t kKeyEventExtendedKey = 0x0001;

// The keys of the keyboard's own block (arrows, Insert, Delete, Home, End, Page
// Up and Down) are extended keys: they share their scan codes with the numeric
// keypad's keys and are told apart from them by the extended flag alone.
constexpr bool IsExtendedKey(unsigned virtual_key) {
  return (virtual_key >= kVkPrior && virtual_key <= kVkDown) || virtual_key == kVkInsert ||
         virtual_key == kVkDelete;
}

class KeyboardFacilities {
 public:
  virtual ~KeyboardFacilities() = default;

  // RegisterHotKey / UnregisterHotKey on a window of the program; a hotkey fires
  // as a kWmHotkey message with the id in wparam. False when the system refuses
  // (another program holds the key); the Windows backend reports that too.
  virtual bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers, unsigned virtual_key) = 0;
  virtual bool UnregisterHotKey(WindowHandle window, int id) = 0;

  // --- Typing into another application ---------------------------------------------
  // The window the user works in now; 0 when there is none.
  virtual WindowHandle GetForegroundWindow() = 0;
  // The thread that owns a window; 0 when the handle is not a window.
  virtual ThreadId GetWindowThreadProcessId(WindowHandle window) = 0;
  // The program's own thread.
  virtual ThreadId GetCurrentThreadId() = 0;
  // Joins (attach) or parts the input state of two threads: focus, active window
  // and key state. False when the system refuses (a thread attached to itself, a
  // thread that does not exist).
  virtual bool AttachThreadInput(ThreadId attach, ThreadId attach_to, bool attach_flag) = 0;
  // The window with the keyboard focus in the calling thread's input state; 0 when
  // none.
  virtual WindowHandle GetFocus() = 0;
  // Posts a message into the queue of the window's thread and returns at once.
  // False when the handle is not a window.
  virtual bool PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
  // Whether the window is a Unicode window (IsWindowUnicode): one that takes its
  // character messages as UTF-16 units. A character message of PostMessageA
  // reaches it joined in the system's ANSI code page (a lead byte waits for the
  // next byte), whatever encoding the bytes were in. False when the handle is
  // not a window.
  virtual bool IsWindowUnicode(WindowHandle window) = 0;
  // PostMessageW: as PostMessageA, with a character message's wparam one UTF-16
  // unit. An ANSI window gets the unit in the system's ANSI code page.
  virtual bool PostMessageW(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;

  // --- Key simulation and key state ---------------------------------------------------
  // A key goes down (flags 0) or up (kKeyEventKeyUp) as if the user pressed it;
  // system hotkeys see it like a real key.
  virtual void keybd_event(unsigned char virtual_key, unsigned char scan_code, std::uint32_t flags,
                           std::uintptr_t extra_info) = 0;
  // The key's state as the unsigned 16 bits of Windows' result: GetAsyncKeyState:
  // 0x8000 while the key is down, bit 0 when it was pressed since the previous
  // read (the read clears it). GetKeyState: 0x8000 while down, bit 0 while a
  // toggle key (Caps Lock) is on.
  virtual int GetAsyncKeyState(unsigned virtual_key) = 0;
  virtual int GetKeyState(unsigned virtual_key) = 0;
  // One press and release of the key, no modifier added, as the system's
  // keyboard input: a registered hotkey of the key takes it, otherwise the
  // focused control of the foreground window gets it. The key goes with its
  // scan code (MapVirtualKey) and, for an extended key, the extended flag, as
  // the user's own key would: programs that read the scan code (browsers,
  // remote-desktop clients, games) see the key itself.
  virtual void PressVirtualKey(unsigned virtual_key) = 0;
};

}  // namespace ime
