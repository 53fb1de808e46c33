// The window class of designed windows, their creation, the window procedure and
// the delivery of events to the window's handler.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"

#include <cstdio>
#include <utility>

namespace ime::win32 {
namespace {

// Name of the window class that RegisterWindowClass registers once per process and that every
// designed window is created with.
constexpr char kWindowClass[] = "SorvaneDesignedWindow";
// Resource number of the program's icon; where the module has no such icon, the class takes the
// system's standard application icon instead.
constexpr int kProgramIconId = 1;

// Handles messages in a fixed order: WM_NCCREATE first attaches the state, then a callback
// installed for the message takes it before anything else, then the taskbar's re-creation, then
// the built-in cases, and everything else goes to DefWindowProcA.
LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    auto* state = static_cast<WindowState*>(create->lpCreateParams);
    state->hwnd = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return ::DefWindowProcA(hwnd, message, wparam, lparam);
  }
  // Messages that come before WM_NCCREATE, or after WM_NCDESTROY has cleared the pointer, find
  // null here and get only default handling.
  auto* state = reinterpret_cast<WindowState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (state == nullptr) return ::DefWindowProcA(hwnd, message, wparam, lparam);

  if (auto found = state->callbacks.find(message); found != state->callbacks.end()) {
    MessageCallback callback = found->second;  // the callback may replace itself
    return static_cast<LRESULT>(callback(reinterpret_cast<WindowHandle>(hwnd), message,
                                         static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam)));
  }
  // The message != 0 test keeps an unset taskbar_created of 0 from catching WM_NULL.
  if (message == state->taskbar_created && message != 0) {
    RestoreTrayIcon(*state);
    return 0;
  }

  switch (message) {
    case WM_MOUSEACTIVATE:
      // A click on a bar or other non-dialog window does not activate it, so the window that was
      // active stays active.
      if (state->style != WindowStyle::Dialog) return MA_NOACTIVATE;
      break;

    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return ControlColour(state, hwnd, message, wparam, lparam);
    case WM_ERASEBKGND:
      // Painting the whole client area with the design's brush and returning 1 marks the
      // background as erased. Without a brush, the class's button-face brush is used.
      if (state->back_brush) {
        RECT client{};
        ::GetClientRect(hwnd, &client);
        ::FillRect(reinterpret_cast<HDC>(wparam), &client, state->back_brush.get());
        return 1;
      }
      break;
    case WM_COMMAND: {
      // Commands that come from no known control go to the default procedure. A known control's
      // notification returns 0 even when its code is not one handled here.
      ControlState* control = ControlOfHandle(state, reinterpret_cast<HWND>(lparam));
      if (control == nullptr) break;
      const UINT code = HIWORD(wparam);
      if (code == BN_CLICKED &&
          (control->kind == ControlKind::Button || control->kind == ControlKind::FlatButton)) {
        Dispatch(state, EventKind::Click, control->name);
      } else if (code == EN_CHANGE && control->kind == ControlKind::Edit) {
        Dispatch(state, EventKind::TextChanged, control->name);
      }
      return 0;
    }
    case WM_HSCROLL: {
      ControlState* control = ControlOfHandle(state, reinterpret_cast<HWND>(lparam));
      if (control == nullptr || control->kind != ControlKind::Slider) break;
      const int position = static_cast<int>(::SendMessageA(control->hwnd, TBM_GETPOS, 0, 0));
      // WM_HSCROLL arrives for several scroll codes at the same position, so SliderChanged fires
      // only when the position really differs from the last one seen.
      if (position != control->slider_position) {
        control->slider_position = position;
        Dispatch(state, EventKind::SliderChanged, control->name, position);
      }
      return 0;
    }
    case WM_TIMER: {
      if (wparam == kTrayRetryTimer) {
        RetryTrayIcon(*state);
        return 0;
      }
      // Timer controls use kFirstControlId plus their design index as the timer id. The
      // subtraction is unsigned, so a smaller id wraps to a huge index and fails the size check.
      const auto index = static_cast<std::size_t>(wparam) - kFirstControlId;
      if (index < state->controls.size() && state->controls[index]->kind == ControlKind::Timer) {
        Dispatch(state, EventKind::Timer, state->controls[index]->name);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      // LeftDown is dispatched before a drag may begin, so the handler sees the press first.
      Dispatch(state, EventKind::LeftDown, "");
      BeginDragIfOn(hwnd, hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (DragTo(hwnd)) return 0;
      break;
    case WM_LBUTTONUP:
      DragTo(hwnd);  // the release's place: the last move may have come with it
      EndDrag(hwnd);
      ReleaseMouse(hwnd);
      Dispatch(state, EventKind::LeftUp, "");
      return 0;
    // Losing the mouse capture ends a drag that is under way, without a LeftUp event.
    case WM_CAPTURECHANGED:
      EndDrag(hwnd);
      break;
    case WM_RBUTTONDOWN:
      Dispatch(state, EventKind::RightDown, "");
      return 0;
    case WM_RBUTTONUP:
      Dispatch(state, EventKind::RightUp, "");
      break;  // lets the system send WM_CONTEXTMENU
    case WM_MOVE: {
      RECT rect{};
      ::GetWindowRect(hwnd, &rect);
      // The window's outer corner, and not WM_MOVE's client position, is compared with the last
      // one recorded. Moved fires only when that corner has really changed.
      if (rect.left != state->last_position.x || rect.top != state->last_position.y) {
        state->last_position = {rect.left, rect.top};
        Dispatch(state, EventKind::Moved, "");
      }
      return 0;
    }
    case WM_CLOSE:
      // Returning 0 keeps DefWindowProcA from destroying the window; the handler decides whether
      // it closes.
      Dispatch(state, EventKind::CloseRequest, "");
      return 0;
    case WM_ACTIVATE:
      // A dialog gives the focus back to the control that had it, as dialog
      // boxes do, instead of to the window itself.
      if (state->style == WindowStyle::Dialog && LOWORD(wparam) != WA_INACTIVE && state->focus != nullptr &&
          ::IsWindow(state->focus)) {
        ::SetFocus(state->focus);
        // Returning 0 keeps the default handling from moving the focus onto the dialog window
        // itself.
        return 0;
      }
      break;
    case kTrayMessage:
      // The low word of lparam becomes the event's argument.
      Dispatch(state, EventKind::TrayIcon, "", static_cast<int>(LOWORD(lparam)));
      return 0;
    case WM_DESTROY:
      // Menus go with the window. An icon the notification area may still show
      // (one the shell holds, or an add that failed and may have landed) stays
      // valid as long as the process.
      state->menus.clear();
      state->menu_items.clear();
      StopTrayRetry(*state);
      if (state->tray_wanted) state->tray_icon.release();
      break;
    case WM_NCDESTROY:
      // The controls' windows are gone: their fonts, brushes and pictures go now.
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      // Keeps the platform's set of windows limited to windows that still exist.
      if (state->registry != nullptr) state->registry->erase(reinterpret_cast<std::uintptr_t>(hwnd));
      delete state;
      break;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Windows calls this, and the work is done in HandleMessage, run through CallFromWindows under
  // the name "window procedure" with 0 given as its default result.
  return CallFromWindows<LRESULT>("window procedure", 0, [&] { return HandleMessage(hwnd, message, wparam, lparam); });
}

bool RegisterWindowClass() {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // Once an earlier window has registered the class, later calls only look it up.
  if (::GetClassInfoExA(Module(), kWindowClass, &existing)) return true;
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WindowProc;
  window_class.hInstance = Module();
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.hIcon = ::LoadIconA(Module(), MAKEINTRESOURCEA(kProgramIconId));
  if (window_class.hIcon == nullptr) window_class.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
  // The system's convention for a class brush is a colour index plus one, here the button-face
  // colour.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  if (::RegisterClassExA(&window_class) == 0) {
    ReportFailedCall("CreateDesignedWindow", "RegisterClassExA");
    return false;
  }
  return true;
}

}  // namespace

// A null name gives the handle of the program's own executable module.
HINSTANCE Module() { return ::GetModuleHandleA(nullptr); }

// Keeps the low 24 bits, so 0xFF112233 becomes 0x00112233 and the top byte is dropped.
COLORREF ToColorRef(std::uint32_t colour) { return static_cast<COLORREF>(colour & 0x00FFFFFFu); }

std::string Describe(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "window %p", static_cast<void*>(window));
  return text;
}

// The state is held by a unique_ptr until CreateWindowExA hands it to the window. From then on the
// window procedure owns it and deletes it.
HWND CreateWindowFromDesign(const WindowDesign& design, EventHandler handler, std::set<std::uintptr_t>* registry,
                            HWND owner) {
  if (!RegisterWindowClass()) return nullptr;
  auto state = std::make_unique<WindowState>();
  state->style = design.style;
  state->handler = std::move(handler);
  state->registry = registry;
  state->taskbar_created = TaskbarCreatedMessage();
  if (design.back_colour != kNoColour) {
    state->back_brush.reset(::CreateSolidBrush(ToColorRef(design.back_colour)));
    if (!state->back_brush) ReportFailedCall("CreateDesignedWindow '" + design.name + "'", "CreateSolidBrush");
  }

  // WS_CLIPCHILDREN keeps the parent's background painting off its controls.
  DWORD style = WS_CLIPCHILDREN;
  DWORD ex_style = 0;
  // Bars are captionless, topmost, non-activating tool windows. NoActivate windows have a caption
  // but are also topmost and non-activating. Every other style gets a minimize box and normal
  // activation.
  if (design.style == WindowStyle::Bar) {
    style |= WS_POPUP;
    ex_style = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  } else if (design.style == WindowStyle::NoActivate) {
    style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    ex_style = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  } else {
    style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }
  // From WM_NCCREATE on the window owns its state and deletes it at WM_NCDESTROY.
  HWND hwnd = ::CreateWindowExA(ex_style, kWindowClass, design.caption.c_str(), style, design.place.left,
                                design.place.top, design.place.width, design.place.height, owner, nullptr,
                                Module(), state.get());
  if (hwnd == nullptr) {
    ReportFailedCall("CreateDesignedWindow '" + design.name + "'", "CreateWindowExA");
    if (state->hwnd != nullptr) state.release();  // created and already destroyed: deleted with the window
    return nullptr;
  }
  WindowState* created = state.release();
  // registry must be non-null here, because it is used without a check.
  registry->insert(reinterpret_cast<std::uintptr_t>(hwnd));
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  // Gives the first WM_MOVE a position to compare against.
  created->last_position = {rect.left, rect.top};

  // Each control gets its design index, which is the same index WM_TIMER uses to find timer
  // controls.
  for (std::size_t i = 0; i < design.controls.size(); ++i) CreateControl(*created, design.controls[i], static_cast<int>(i));
  CreateMenus(*created, design.menus);
  if (design.style == WindowStyle::Dialog) {
    // A dialog starts with the focus on its first edit box.
    for (const auto& control : created->controls) {
      if (control->kind == ControlKind::Edit && control->hwnd != nullptr) {
        created->focus = control->hwnd;
        break;
      }
    }
    // One without an edit box, on its first button or slider.
    for (const auto& control : created->controls) {
      // The fallback only applies while no edit box has been chosen, and only visible buttons or
      // sliders qualify.
      if (created->focus != nullptr) break;
      if ((control->kind == ControlKind::Button || control->kind == ControlKind::Slider) &&
          control->hwnd != nullptr && (::GetWindowLongPtrA(control->hwnd, GWL_STYLE) & WS_VISIBLE) != 0) {
        created->focus = control->hwnd;
      }
    }
  }

  // Until this flag is set, Dispatch drops every event, including moves and notifications from
  // controls made during creation.
  created->created = true;
  Dispatch(created, EventKind::Created, "");
  // The creation handler may have ended the window, or shown or hidden it itself.
  created = StateOf(reinterpret_cast<WindowHandle>(hwnd));
  if (created != nullptr && !created->visibility_set) {
    ::ShowWindow(hwnd, design.style == WindowStyle::Dialog ? SW_SHOW : SW_SHOWNOACTIVATE);
  }
  return hwnd;
}

WindowState* StateOf(WindowHandle window) {
  HWND hwnd = reinterpret_cast<HWND>(window);
  if (hwnd == nullptr || !::IsWindow(hwnd)) return nullptr;
  // Checking the window procedure keeps the user data of another class's window from being read as
  // a WindowState.
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) != &WindowProc) return nullptr;
  return reinterpret_cast<WindowState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

WindowState* StateOrReport(WindowHandle window, const char* where) {
  WindowState* state = StateOf(window);
  if (state == nullptr) {
    ReportProblem(std::string(where) + ": " + Describe(reinterpret_cast<HWND>(window)) +
                  " is not a live window of this program");
  }
  return state;
}

// Returns true when it has consumed a WM_KEYDOWN sent to a control of a designed dialog. Enter on
// a button clicks it, and Tab moves the focus.
bool HandleDialogKey(MSG& message) {
  if (message.message != WM_KEYDOWN || message.hwnd == nullptr) return false;
  HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(root));
  if (state == nullptr || state->style != WindowStyle::Dialog) return false;
  ControlState* control = ControlOfHandle(state, message.hwnd);
  if (control == nullptr) return false;
  if (message.wParam == VK_RETURN && (control->kind == ControlKind::Button)) {
    Dispatch(state, EventKind::Click, control->name);
    return true;
  }
  if (message.wParam != VK_TAB) return false;
  // The focus moves in design order (the controls' z-order runs the other way).
  auto takes_focus = [](const ControlState& c) {
    return c.hwnd != nullptr && ::IsWindowVisible(c.hwnd) && ::IsWindowEnabled(c.hwnd) &&
           (c.kind == ControlKind::Edit || c.kind == ControlKind::Button || c.kind == ControlKind::Slider);
  };
  const std::size_t count = state->controls.size();
  std::size_t current = 0;
  while (current < count && state->controls[current].get() != control) ++current;
  // A negative GetKeyState value means the high bit is set, so Shift is down and the focus moves
  // backwards.
  const bool back = ::GetKeyState(VK_SHIFT) < 0;
  for (std::size_t step = 1; step <= count; ++step) {
    // With count 4 and current 1, forward visits 2, 3, 0, 1 and backward visits 0, 3, 2, 1. The
    // last step returns to the current control, so a lone focusable control keeps the focus.
    ControlState& next = *state->controls[(back ? current + count - step : current + step) % count];
    if (!takes_focus(next)) continue;
    ::SetFocus(next.hwnd);
    // Selects the whole text of the edit box that receives the focus.
    if (next.kind == ControlKind::Edit) ::SendMessageA(next.hwnd, EM_SETSEL, 0, -1);
    break;
  }
  // Tab is consumed even when no control can take the focus.
  return true;
}

void Dispatch(WindowState* state, EventKind kind, std::string control, int arg) {
  if (state == nullptr || !state->created) return;
  EventHandler handler = state->handler;  // the handler may destroy the window and its state
  if (!handler) return;
  // The event carries the window's handle, the control's name (empty for window events) and one
  // integer argument.
  handler(Event{kind, reinterpret_cast<WindowHandle>(state->hwnd), std::move(control), arg, {}});
}

}  // namespace ime::win32
