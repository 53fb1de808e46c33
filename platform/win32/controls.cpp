// Controls by kind: their native classes, creation, the procedure every control
// with a window runs first, and their colours.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"

#include <uxtheme.h>
#include <windowsx.h>

#include <utility>

namespace ime::win32 {
namespace {

LRESULT HandleControlMessage(ControlState* control, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC original = control->original_proc;
  WindowState* owner = control->owner;
  const HWND top = owner->hwnd;

  if (message == WM_SETFOCUS) owner->focus = hwnd;
  if (message == WM_SETCURSOR && control->pointer == Pointer::Hand && LOWORD(lparam) == HTCLIENT) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  }

  switch (control->kind) {
    case ControlKind::Label:
    case ControlKind::PictureBox:
      switch (message) {
        // A press and its release reach the same control, wherever the
        // mouse is released.
        // The control holds the mouse before its handler runs: a handler that
        // opens a pop-up menu hands the mouse to the menu, which lets it go
        // when it closes, so no control holds a mouse whose button is up.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
          HoldMouse(hwnd, VK_LBUTTON);
          Dispatch(owner, EventKind::LeftDown, control->name);
          BeginDragIfOn(top, hwnd);
          return 0;
        case WM_MOUSEMOVE:
          if (DragTo(top)) return 0;
          break;
        case WM_LBUTTONUP:
          DragTo(top);  // the release's place: the last move may have come with it
          EndDrag(top);
          ReleaseMouse(hwnd);
          Dispatch(owner, EventKind::LeftUp, control->name);
          return 0;
        case WM_CAPTURECHANGED:
          EndDrag(top);
          break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
          HoldMouse(hwnd, VK_RBUTTON);
          Dispatch(owner, EventKind::RightDown, control->name);
          return 0;
        case WM_RBUTTONUP:
          ReleaseMouse(hwnd);
          Dispatch(owner, EventKind::RightUp, control->name);
          return 0;
        default:
          break;
      }
      break;

    case ControlKind::FlatButton:
    case ControlKind::Button:
      if (owner->style == WindowStyle::Dialog) break;
      // A button of the bar (or of a window that never activates) is pressed
      // without taking the focus: the stock button sets the focus to itself on a
      // press, which would activate its window.
      switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
          ::SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
          ::SetCapture(hwnd);
          return 0;
        case WM_LBUTTONUP: {
          if (::GetCapture() != hwnd) return 0;
          ::ReleaseCapture();
          ::SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
          POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          RECT client{};
          ::GetClientRect(hwnd, &client);
          if (::PtInRect(&client, point)) Dispatch(owner, EventKind::Click, control->name);
          return 0;
        }
        case WM_CAPTURECHANGED:
          ::SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
          return 0;
        default:
          break;
      }
      break;

    case ControlKind::Edit:
      if (message == WM_CHAR && wparam == VK_RETURN) return 0;  // a one-line box only beeps at it
      if (message == WM_KEYDOWN) {
        Dispatch(owner, EventKind::KeyDown, control->name, static_cast<int>(wparam));
        if (!::IsWindow(hwnd)) return 0;
      } else if (message == WM_CHAR) {
        // Characters arrive one byte per message; a double-byte character is
        // inserted whole when its trail byte comes.
        const auto byte = static_cast<unsigned char>(wparam);
        if (control->pending_lead_byte != 0) {
          const char pair[3] = {static_cast<char>(control->pending_lead_byte), static_cast<char>(byte), 0};
          control->pending_lead_byte = 0;
          ::SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pair));
          return 0;
        }
        if (::IsDBCSLeadByte(byte)) {
          control->pending_lead_byte = byte;
          return 0;
        }
      }
      break;

    case ControlKind::GroupBox:
      // Controls inside a group box notify it; the window handles them.
      switch (message) {
        case WM_ERASEBKGND: {
          // The stock group box draws its frame and title only: the inside,
          // where its controls stand, takes the window's colour.
          RECT client{};
          ::GetClientRect(hwnd, &client);
          const HBRUSH brush = owner->back_brush ? owner->back_brush.get() : ::GetSysColorBrush(COLOR_BTNFACE);
          ::FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
          return 1;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
          return ::SendMessageA(top, message, wparam, lparam);
        default:
          break;
      }
      break;

    default:
      break;
  }
  return ::CallWindowProcA(original, hwnd, message, wparam, lparam);
}

// Window procedure that every control with a window runs first.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallFromWindows<LRESULT>("control procedure", 0, [&]() -> LRESULT {
    auto* control = reinterpret_cast<ControlState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (control == nullptr) return ::DefWindowProcA(hwnd, message, wparam, lparam);
    return HandleControlMessage(control, hwnd, message, wparam, lparam);
  });
}

HGDIOBJ FontOrDefault(const ControlState& control) {
  return control.font ? static_cast<HGDIOBJ>(control.font.get()) : ::GetStockObject(DEFAULT_GUI_FONT);
}

struct NativeClass {
  const char* name = nullptr;  // null: the control has no window
  DWORD style = 0;
  DWORD ex_style = 0;
};

NativeClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:      return {"STATIC", SS_LEFT | SS_NOTIFY, 0};
    case ControlKind::PictureBox: return {"STATIC", SS_BITMAP | SS_NOTIFY, 0};
    case ControlKind::FlatButton: return {"BUTTON", BS_PUSHBUTTON | BS_FLAT, 0};
    case ControlKind::Button:     return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::Edit:       return {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Slider:     return {TRACKBAR_CLASSA, TBS_HORZ | WS_TABSTOP, 0};
    case ControlKind::GroupBox:   return {"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::Canvas:
    case ControlKind::Timer:
    case ControlKind::ServerSocket:
      return {};
  }
  return {};
}

void CreateControlWindow(WindowState& state, ControlState& control, const ControlDesign& design,
                         const NativeClass& native, int index) {
  HWND parent = state.hwnd;
  if (!design.parent.empty()) {
    if (ControlState* group = FindControl(&state, design.parent); group != nullptr && group->hwnd != nullptr) {
      parent = group->hwnd;
    } else {
      ReportProblem("CreateDesignedWindow: control '" + design.name + "' names the parent '" + design.parent +
                    "', which is no group box before it");
    }
  }
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | native.style | (design.visible ? WS_VISIBLE : 0);
  const char* caption = design.kind == ControlKind::PictureBox ? "" : design.caption.c_str();
  HWND hwnd = ::CreateWindowExA(native.ex_style, native.name, caption, style, design.place.left, design.place.top,
                                design.place.width, design.place.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)), Module(),
                                nullptr);
  if (hwnd == nullptr) {
    ReportFailedCall("CreateDesignedWindow: control '" + design.name + "'", "CreateWindowExA");
    return;
  }
  control.hwnd = hwnd;
  // Later controls lie above earlier ones.
  ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontOrDefault(control)), FALSE);
  if (design.kind == ControlKind::PictureBox) {
    control.picture.reset(BitmapFromBmpFile(design.picture));
    if (control.picture) {
      ::SendMessageA(hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(control.picture.get()));
    } else if (!design.picture.empty()) {
      ReportProblem("CreateDesignedWindow: the picture of '" + design.name + "' is no BMP file");
    }
  }
  // Under visual styles a push button is drawn raised, BS_FLAT or not: a flat
  // button takes no theme. A name that matches no part of any theme (" ", as
  // documented) turns it off; an empty one fails under Wine.
  if (design.kind == ControlKind::FlatButton) {
    if (const HRESULT result = ::SetWindowTheme(hwnd, L" ", L" "); FAILED(result)) {
      ReportFailedResult("CreateDesignedWindow: control '" + design.name + "': SetWindowTheme", result);
    }
  }
  // An edit box takes text of any length (its default limit is some 32,000 characters).
  if (design.kind == ControlKind::Edit) ::SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
  if (design.kind == ControlKind::Slider) {
    const SliderDesign& slider = design.slider;
    ::SendMessageA(hwnd, TBM_SETRANGEMIN, FALSE, slider.minimum);
    ::SendMessageA(hwnd, TBM_SETRANGEMAX, FALSE, slider.maximum);
    ::SendMessageA(hwnd, TBM_SETPAGESIZE, 0, slider.page_step);
    ::SendMessageA(hwnd, TBM_SETLINESIZE, 0, slider.line_step);
    ::SendMessageA(hwnd, TBM_SETPOS, TRUE, slider.position);
    control.slider_position = static_cast<int>(::SendMessageA(hwnd, TBM_GETPOS, 0, 0));
  }
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
  control.original_proc =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc)));
}

}  // namespace

OwnedFont MakeFont(const Font& font, const char* where) {
  if (font.face.empty() && font.pixel_height == 0) return {};
  OwnedFont made(::CreateFontA(-font.pixel_height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, font.face.empty() ? nullptr : font.face.c_str()));
  if (!made) ReportFailedCall(std::string(where) + ": font '" + font.face + "'", "CreateFontA");
  return made;
}

void CreateControl(WindowState& state, const ControlDesign& design, int index) {
  auto control = std::make_unique<ControlState>();
  control->owner = &state;
  control->name = design.name;
  control->kind = design.kind;
  control->pointer = design.pointer;
  control->place = design.place;
  control->caption = design.caption;
  control->visible = design.visible;
  control->text_colour = design.text_colour;
  control->back_colour = design.back_colour;
  if (design.back_colour != kNoColour) {
    control->back_brush.reset(::CreateSolidBrush(ToColorRef(design.back_colour)));
    if (!control->back_brush) ReportFailedCall("CreateDesignedWindow: control '" + design.name + "'", "CreateSolidBrush");
  }
  const bool canvas = design.kind == ControlKind::Canvas;
  control->font = MakeFont(canvas ? CanvasFont(design.font) : design.font, "CreateDesignedWindow");

  const NativeClass native = ClassOf(design.kind);
  if (canvas) control->canvas = CreateCanvas(*control);
  if (design.kind == ControlKind::Slider) {
    // The trackbar class comes with the common controls library.
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&classes);
  }
  if (native.name != nullptr) CreateControlWindow(state, *control, design, native, index);
  state.controls.push_back(std::move(control));
}

ControlState* FindControl(WindowState* state, std::string_view name) {
  if (state == nullptr) return nullptr;
  for (auto& control : state->controls) {
    if (control->name == name) return control.get();
  }
  return nullptr;
}

ControlState* ControlOrReport(WindowHandle window, std::string_view name, const char* where) {
  WindowState* state = StateOrReport(window, where);
  if (state == nullptr) return nullptr;
  ControlState* control = FindControl(state, name);
  if (control == nullptr) {
    ReportProblem(std::string(where) + ": no control '" + std::string(name) + "' in " +
                  Describe(reinterpret_cast<HWND>(window)));
  }
  return control;
}

ControlState* ControlOfHandle(WindowState* state, HWND hwnd) {
  if (state == nullptr || hwnd == nullptr) return nullptr;
  for (auto& control : state->controls) {
    if (control->hwnd == hwnd) return control.get();
  }
  return nullptr;
}

LRESULT ControlColour(WindowState* state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ControlState* control = ControlOfHandle(state, reinterpret_cast<HWND>(lparam));
  LRESULT result = ::DefWindowProcA(hwnd, message, wparam, lparam);
  if (control == nullptr) return result;
  HDC dc = reinterpret_cast<HDC>(wparam);
  if (control->text_colour != kNoColour) ::SetTextColor(dc, ToColorRef(control->text_colour));
  if (control->back_brush) {
    ::SetBkColor(dc, ToColorRef(control->back_colour));
    return reinterpret_cast<LRESULT>(control->back_brush.get());
  }
  // A control without a colour of its own shows the window's, where it has one.
  if (state->back_brush && control->kind != ControlKind::Edit) {
    LOGBRUSH brush{};
    ::GetObjectA(state->back_brush.get(), sizeof brush, &brush);
    ::SetBkColor(dc, brush.lbColor);
    return reinterpret_cast<LRESULT>(state->back_brush.get());
  }
  return result;
}

}  // namespace ime::win32
