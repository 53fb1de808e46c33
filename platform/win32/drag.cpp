// Moving a window with the mouse (drag-anywhere) and holding the mouse for a
// control while its button stays down.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"

#include <windowsx.h>

namespace ime::win32 {
namespace {

// Where the mouse was on the screen when the message being handled was sent.
POINT MessagePosition() {
  const DWORD position = ::GetMessagePos();
  return {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
}

}  // namespace

// The window follows the mouse itself, without the system's move loop, which
// would activate it.
bool BeginDragIfOn(HWND window, HWND capture) {
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window));
  if (state == nullptr || !state->drag_anywhere || ::GetKeyState(VK_LBUTTON) >= 0 || !::IsWindow(capture)) {
    return false;
  }
  RECT rect{};
  ::GetWindowRect(window, &rect);
  state->drag_cursor_start = MessagePosition();
  state->drag_window_start = {rect.left, rect.top};
  state->dragging = true;
  // Taking the mouse again would tell the control it lost it, which ends a drag.
  if (::GetCapture() != capture) ::SetCapture(capture);
  return true;
}

bool DragTo(HWND window) {
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window));
  if (state == nullptr || !state->dragging) return false;
  const POINT cursor = MessagePosition();
  ::SetWindowPos(window, nullptr, state->drag_window_start.x + cursor.x - state->drag_cursor_start.x,
                 state->drag_window_start.y + cursor.y - state->drag_cursor_start.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void EndDrag(HWND window) {
  if (WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window)); state != nullptr) state->dragging = false;
}

void HoldMouse(HWND control, int button) {
  if (::IsWindow(control) && ::GetCapture() == nullptr && ::GetKeyState(button) < 0) ::SetCapture(control);
}

void ReleaseMouse(HWND control) {
  if (::GetCapture() == control) ::ReleaseCapture();
}

}  // namespace ime::win32
