// Typing into the foreground application, simulated keys and key state: each
// call is the Windows function of the same name.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

namespace ime::win32 {
namespace {

// The handle carries the HWND's bits unchanged, so casting it back gives the window that the other
// platform calls returned.
HWND Native(WindowHandle window) { return reinterpret_cast<HWND>(window); }

}  // namespace

WindowHandle Win32Platform::GetForegroundWindow() { return reinterpret_cast<WindowHandle>(::GetForegroundWindow()); }

// Passing null for the process id asks Windows for the owning thread only, which is the value
// returned.
ThreadId Win32Platform::GetWindowThreadProcessId(WindowHandle window) {
  return ::GetWindowThreadProcessId(Native(window), nullptr);
}

ThreadId Win32Platform::GetCurrentThreadId() { return ::GetCurrentThreadId(); }

// The flag is widened to the Win32 BOOL: true attaches the two threads' input state, false
// detaches it.
bool Win32Platform::AttachThreadInput(ThreadId attach, ThreadId attach_to, bool attach_flag) {
  return ::AttachThreadInput(attach, attach_to, attach_flag ? TRUE : FALSE) != FALSE;
}

WindowHandle Win32Platform::GetFocus() { return reinterpret_cast<WindowHandle>(::GetFocus()); }

bool Win32Platform::PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  return ::PostMessageA(Native(window), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)) != FALSE;
}

bool Win32Platform::IsWindowUnicode(WindowHandle window) { return ::IsWindowUnicode(Native(window)) != FALSE; }

bool Win32Platform::PostMessageW(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  return ::PostMessageW(Native(window), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)) != FALSE;
}

void Win32Platform::keybd_event(unsigned char virtual_key, unsigned char scan_code, std::uint32_t flags,
                                std::uintptr_t extra_info) {
  ::keybd_event(virtual_key, scan_code, flags, static_cast<ULONG_PTR>(extra_info));
}

int Win32Platform::GetAsyncKeyState(unsigned virtual_key) {
  // The SHORT result is read as unsigned, so the key-down high bit comes back positive: a pressed
  // key's 0x8000 becomes 32768, not -32768.
  return static_cast<unsigned short>(::GetAsyncKeyState(static_cast<int>(virtual_key)));
}

int Win32Platform::GetKeyState(unsigned virtual_key) {
  // Same widening as above; here the low bit, 1 for a toggled key such as Caps Lock, is kept
  // alongside the high bit.
  return static_cast<unsigned short>(::GetKeyState(static_cast<int>(virtual_key)));
}

}  // namespace ime::win32
