/*
 * Builds top-level windows from a WindowDesign and runs their messages. CreateWindowFromDesign
 * registers the class, hands a new WindowState to WM_NCCREATE, which stores it in the window's
 * user data, then creates the controls and menus and dispatches Created. Each control with a
 * window is subclassed: its ControlState sits in its own user data and ControlProc runs before the
 * stock procedure. ControlProc and WindowProc turn mouse, command, scroll, timer, move, close and
 * tray messages into Events through Dispatch, and they share the drag state kept in WindowState.
 * WM_DESTROY frees the GDI objects and menus, and WM_NCDESTROY deletes the state, so after any
 * handler call the state must be looked up again with StateOf.
 */
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ime::win32 {
namespace {

constexpr char kWindowClass[] = "SorvaneDesignedWindow";
// Child window ids are kFirstControlId plus the control's index in the design, and WM_TIMER
// subtracts it to get that index back, so wparam 1003 names controls[3].
constexpr int kFirstControlId = 1000;
// Icon resource looked up in the executable; RegisterWindowClass falls back to the stock
// application icon when it is absent.
constexpr int kProgramIconId = 1;

// A null name gives the executable's module, which owns the window class and the icon resource.
HINSTANCE Module() { return ::GetModuleHandleA(nullptr); }

// Only the low 24 bits are kept, so 0xFF112233 becomes 0x00112233; COLORREF reads the low byte as
// red, so colours must already be in 0x00BBGGRR order.
COLORREF ToColorRef(std::uint32_t colour) { return static_cast<COLORREF>(colour & 0x00FFFFFFu); }

// --- Mouse and drag ------------------------------------------------------------

// Where the mouse was on the screen when the message being handled was sent.
POINT MessagePosition() {
  // GetMessagePos packs two signed 16-bit values; GET_X_LPARAM and GET_Y_LPARAM sign-extend them,
  // so a monitor left of or above the primary gives negative coordinates.
  const DWORD position = ::GetMessagePos();
  return {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
}

// A left press on a window with drag-anywhere on moves the window with the
// mouse until the button is released. The window follows the mouse itself,
// without the system's move loop, which would activate it. Returns true when a
// drag has begun; `capture` then holds the mouse.
bool BeginDragIfOn(HWND window, HWND capture) {
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window));
  // GetKeyState below zero means the button is still down; if the LeftDown handler ran a modal
  // loop and the button is already up, or destroyed the control, no drag begins.
  if (state == nullptr || !state->drag_anywhere || ::GetKeyState(VK_LBUTTON) >= 0 || !::IsWindow(capture)) {
    return false;
  }
  RECT rect{};
  ::GetWindowRect(window, &rect);
  // Both starting points are kept so that DragTo moves the window by the cursor's offset from
  // where the press happened.
  state->drag_cursor_start = MessagePosition();
  state->drag_window_start = {rect.left, rect.top};
  state->dragging = true;
  ::SetCapture(capture);
  return true;
}

// Follows the mouse while a drag goes on; false when none does.
bool DragTo(HWND window) {
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window));
  if (state == nullptr || !state->dragging) return false;
  // Example: window started at (100, 50) with the cursor at (300, 200); the cursor now at (320,
  // 190) puts the window at (120, 40).
  const POINT cursor = MessagePosition();
  ::SetWindowPos(window, nullptr, state->drag_window_start.x + cursor.x - state->drag_cursor_start.x,
                 state->drag_window_start.y + cursor.y - state->drag_cursor_start.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void EndDrag(HWND window) {
  // Only clears the flag; the capture is released by the caller or has already gone.
  if (WindowState* state = StateOf(reinterpret_cast<WindowHandle>(window)); state != nullptr) state->dragging = false;
}

// Takes the mouse for a control while its button stays down, unless the
// handler of the press took it (a menu) or ended the control.
void HoldMouse(HWND control, int button) {
  // Skips when the control was destroyed by its handler, when a menu or anything else already
  // holds the capture, or when the button was released meanwhile.
  if (::IsWindow(control) && ::GetCapture() == nullptr && ::GetKeyState(button) < 0) ::SetCapture(control);
}

void ReleaseMouse(HWND control) {
  // Releases only a capture this control holds, so one taken by a menu or another window is left
  // alone.
  if (::GetCapture() == control) ::ReleaseCapture();
}

// Linear search by handle; yields null for handles of no control of this window, such as the zero
// lparam of a menu command.
ControlState* ControlOfHandle(WindowState* state, HWND hwnd) {
  if (state == nullptr || hwnd == nullptr) return nullptr;
  for (auto& control : state->controls) {
    if (control->hwnd == hwnd) return control.get();
  }
  return nullptr;
}

// Window procedure that every control with a window runs first.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // User data is set just before the subclassing in CreateControl; a null here falls back to the
  // default procedure.
  auto* control = reinterpret_cast<ControlState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (control == nullptr) return ::DefWindowProcA(hwnd, message, wparam, lparam);
  // Read before any Dispatch, whose handler may destroy the window and free this control; the
  // steps after a Dispatch use only these copies and hwnd.
  const WNDPROC original = control->original_proc;
  WindowState* owner = control->owner;
  const HWND top = owner->hwnd;

  // Only over the client area: elsewhere the border or the class cursor applies. Returning TRUE
  // stops the default cursor from being set afterwards.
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
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
          Dispatch(owner, EventKind::LeftDown, control->name);
          // A drag that begins takes the capture itself; otherwise HoldMouse keeps the release
          // coming to this control.
          if (!BeginDragIfOn(top, hwnd)) HoldMouse(hwnd, VK_LBUTTON);
          return 0;
        // During a drag the moves are consumed; otherwise the stock static control gets them.
        case WM_MOUSEMOVE:
          if (DragTo(top)) return 0;
          break;
        case WM_LBUTTONUP:
          // The drag ends and the capture goes before LeftUp is dispatched, so the handler runs
          // with no capture held; ReleaseMouse sends WM_CAPTURECHANGED, which ends the drag a
          // second time harmlessly.
          EndDrag(top);
          ReleaseMouse(hwnd);
          Dispatch(owner, EventKind::LeftUp, control->name);
          return 0;
        // Losing the capture to another window ends the drag without a release.
        case WM_CAPTURECHANGED:
          EndDrag(top);
          break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
          Dispatch(owner, EventKind::RightDown, control->name);
          // A right press never starts a drag; the capture only keeps RightUp on this control.
          HoldMouse(hwnd, VK_RBUTTON);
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
      // A button of the bar is pressed without taking the focus: the stock button
      // sets the focus to itself on a press, which would activate the bar.
      if (owner->style != WindowStyle::Bar) break;
      switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
          ::SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
          ::SetCapture(hwnd);
          // BM_SETSTATE draws the button pushed; the capture guarantees the release comes here.
          return 0;
        case WM_LBUTTONUP: {
          // A release without the capture means the press was cancelled, so it is dropped.
          if (::GetCapture() != hwnd) return 0;
          ::ReleaseCapture();
          ::SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
          // The release point is in client coordinates: on an 80 by 24 button a release at (90,
          // 10) lies outside, and no Click is dispatched.
          POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          RECT client{};
          ::GetClientRect(hwnd, &client);
          if (::PtInRect(&client, point)) Dispatch(owner, EventKind::Click, control->name);
          return 0;
        }
        // Losing the capture mid-press draws the button released again, with no Click.
        case WM_CAPTURECHANGED:
          ::SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
          return 0;
        default:
          break;
      }
      break;

    case ControlKind::Edit:
      if (message == WM_KEYDOWN) {
        // The virtual key is passed as the argument; the key still reaches the edit box afterwards
        // unless the handler destroyed it.
        Dispatch(owner, EventKind::KeyDown, control->name, static_cast<int>(wparam));
        if (!::IsWindow(hwnd)) return 0;
      } else if (message == WM_CHAR) {
        // Characters arrive one byte per message; a double-byte character is
        // inserted whole when its trail byte comes.
        const auto byte = static_cast<unsigned char>(wparam);
        // The pending lead byte is taken from the system ANSI code page by IsDBCSLeadByte; the
        // next WM_CHAR byte, whatever it is, completes the pair.
        if (control->pending_lead_byte != 0) {
          // Null-terminated for EM_REPLACESEL; TRUE there makes the insertion undoable.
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
        // Controls parented to a group box would send these to it; forwarding keeps lparam, so
        // ControlOfHandle in WindowProc still finds the child.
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
  // Anything not consumed above goes to the stock procedure saved at subclassing.
  return ::CallWindowProcA(original, hwnd, message, wparam, lparam);
}

// --- Creation -------------------------------------------------------------------

HFONT MakeFont(const Font& font) {
  // With no face and no size the control gets no font of its own and FontOrDefault uses
  // DEFAULT_GUI_FONT.
  if (font.face.empty() && font.pixel_height == 0) return nullptr;
  // A negative height asks for a character height in pixels: pixel_height 12 becomes -12. An empty
  // face passes null so GDI picks one for the charset.
  return ::CreateFontA(-font.pixel_height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, font.face.empty() ? nullptr : font.face.c_str());
}

HGDIOBJ FontOrDefault(const ControlState& control) {
  // The stock font is never deleted: ReleaseResources deletes only control.font.
  return control.font != nullptr ? static_cast<HGDIOBJ>(control.font) : ::GetStockObject(DEFAULT_GUI_FONT);
}

struct NativeClass {
  const char* name = nullptr;  // null: the control has no window
  DWORD style = 0;
  DWORD ex_style = 0;
};

// Maps a control kind to its native class and styles; the three kinds with no window get a null
// name.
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

// Gives a canvas an off-screen memory DC whose bitmap is compatible with the screen, not with the
// new DC, which would make it monochrome.
void CreateCanvas(ControlState& control) {
  HDC screen = ::GetDC(nullptr);
  control.canvas_dc = ::CreateCompatibleDC(screen);
  // Clamped to at least 1 by 1 pixel, so a zero-sized canvas still gets a bitmap.
  control.canvas_bitmap = ::CreateCompatibleBitmap(screen, std::max(control.place.width, 1),
                                                   std::max(control.place.height, 1));
  ::ReleaseDC(nullptr, screen);
  // The objects replaced are kept so ReleaseResources can select them back before deleting the DC
  // and bitmap.
  control.canvas_old_bitmap = ::SelectObject(control.canvas_dc, control.canvas_bitmap);
  control.canvas_old_font = ::SelectObject(control.canvas_dc, FontOrDefault(control));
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
  // The brush is returned for WM_CTLCOLOR* messages and deleted in ReleaseResources.
  if (design.back_colour != kNoColour) control->back_brush = ::CreateSolidBrush(ToColorRef(design.back_colour));
  // Must come before CreateCanvas and WM_SETFONT, which both read control->font through
  // FontOrDefault.
  control->font = MakeFont(design.font);

  const NativeClass native = ClassOf(design.kind);
  if (design.kind == ControlKind::Canvas) CreateCanvas(*control);
  if (design.kind == ControlKind::Slider) {
    // The trackbar class comes with the common controls library.
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&classes);
  }
  if (native.name != nullptr) {
    HWND parent = state.hwnd;
    if (!design.parent.empty()) {
      // FindControl sees only controls already pushed, so a parent group box must come earlier in
      // the design; otherwise the control goes on the window itself.
      if (ControlState* group = FindControl(&state, design.parent); group != nullptr && group->hwnd != nullptr) {
        parent = group->hwnd;
      }
    }
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | native.style | (design.visible ? WS_VISIBLE : 0);
    // An SS_BITMAP static reads its window text as a bitmap resource name, so it gets none; the
    // picture is set below instead.
    const char* caption = design.kind == ControlKind::PictureBox ? "" : design.caption.c_str();
    // The id counts windowless controls too, so it matches the index WM_TIMER recovers.
    HWND hwnd = ::CreateWindowExA(native.ex_style, native.name, caption, style, design.place.left, design.place.top,
                                  design.place.width, design.place.height, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                                  Module(), nullptr);
    // A failed creation leaves hwnd null; the control is still kept, as a windowless one.
    control->hwnd = hwnd;
    if (hwnd != nullptr) {
      // Later controls lie above earlier ones.
      ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontOrDefault(*control)), FALSE);
      if (design.kind == ControlKind::PictureBox) {
        // The bitmap belongs to the control and is deleted in ReleaseResources.
        control->picture = BitmapFromBmpFile(design.picture);
        if (control->picture != nullptr) {
          ::SendMessageA(hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(control->picture));
        }
      }
      if (design.kind == ControlKind::Slider) {
        // Seeds the last known position so WM_HSCROLL dispatches only real changes.
        control->slider_position = static_cast<int>(::SendMessageA(hwnd, TBM_GETPOS, 0, 0));
      }
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control.get()));
      control->original_proc = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc)));
    }
  }
  // Pushed even without a window, so each control's index stays its position in the design.
  state.controls.push_back(std::move(control));
}

// Menus: an item followed by items one level deeper opens a submenu of them.
void CreateMenus(WindowState& state, const std::vector<MenuDesign>& menus) {
  // Ids are shared by all menus of the window and start at 1, since TrackPopupMenuEx returns 0
  // when nothing is chosen.
  UINT next_id = 1;
  for (const MenuDesign& design : menus) {
    HMENU root = ::CreatePopupMenu();
    std::vector<HMENU> levels{root};
    for (std::size_t i = 0; i < design.items.size(); ++i) {
      const MenuItemDesign& item = design.items[i];
      // Levels are clamped to what exists: with {root, submenu} open, level 5 becomes 1 and a
      // negative level 0. Resizing drops deeper submenus once a shallower item comes.
      const std::size_t level = std::min<std::size_t>(static_cast<std::size_t>(std::max(item.level, 0)),
                                                      levels.size() - 1);
      levels.resize(level + 1);
      HMENU parent = levels[level];
      MenuItemState record;
      record.name = item.name;
      record.parent = parent;
      // The item's index within its parent menu, taken before it is appended.
      record.position = static_cast<UINT>(::GetMenuItemCount(parent));
      const UINT check = item.checked ? MF_CHECKED : MF_UNCHECKED;
      // Example: levels 0, 1, 1, 0 make item 0 a submenu holding items 1 and 2, and put item 3
      // back in the root.
      const bool opens_submenu = i + 1 < design.items.size() && design.items[i + 1].level > item.level;
      if (item.separator) {
        ::AppendMenuA(parent, MF_SEPARATOR, 0, nullptr);
      } else if (opens_submenu) {
        HMENU submenu = ::CreatePopupMenu();
        ::AppendMenuA(parent, MF_POPUP | MF_STRING | check, reinterpret_cast<UINT_PTR>(submenu), item.caption.c_str());
        levels.push_back(submenu);
      } else {
        // Only leaf items take an id; separators and submenu items are recorded by name and
        // position only.
        record.id = next_id++;
        ::AppendMenuA(parent, MF_STRING | check, record.id, item.caption.c_str());
      }
      state.menu_items.push_back(std::move(record));
    }
    // Menus are looked up by design name in TrackMenu.
    state.menus.emplace(design.name, root);
  }
}

void ReleaseResources(WindowState& state) {
  for (auto& control : state.controls) {
    // The original objects are selected back first, since a bitmap or font still selected into a
    // DC cannot be deleted.
    if (control->canvas_dc != nullptr) {
      ::SelectObject(control->canvas_dc, control->canvas_old_font);
      ::SelectObject(control->canvas_dc, control->canvas_old_bitmap);
      ::DeleteDC(control->canvas_dc);
      ::DeleteObject(control->canvas_bitmap);
    }
    if (control->font != nullptr) ::DeleteObject(control->font);
    if (control->back_brush != nullptr) ::DeleteObject(control->back_brush);
    if (control->picture != nullptr) ::DeleteObject(control->picture);
  }
  // DestroyMenu also destroys the submenus attached to each root.
  for (auto& [name, menu] : state.menus) ::DestroyMenu(menu);
  state.menus.clear();
  state.menu_items.clear();
  // An icon still shown in the notification area stays valid as long as the process.
  if (state.tray_icon != nullptr && !state.tray_added) ::DestroyIcon(state.tray_icon);
}

// --- The window procedure ------------------------------------------------------------

LRESULT ControlColour(WindowState* state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // For WM_CTLCOLOR* messages lparam is the control's handle and wparam its DC.
  ControlState* control = ControlOfHandle(state, reinterpret_cast<HWND>(lparam));
  // The default answer is computed first and returned when the control has no colour of its own.
  LRESULT result = ::DefWindowProcA(hwnd, message, wparam, lparam);
  if (control == nullptr) return result;
  HDC dc = reinterpret_cast<HDC>(wparam);
  if (control->text_colour != kNoColour) ::SetTextColor(dc, ToColorRef(control->text_colour));
  if (control->back_brush != nullptr) {
    ::SetBkColor(dc, ToColorRef(control->back_colour));
    // Returning the brush makes the system paint the control's background with it; SetBkColor
    // covers the text background.
    return reinterpret_cast<LRESULT>(control->back_brush);
  }
  return result;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE arrives inside CreateWindowExA, so the state is in the user data before any later
  // message; earlier messages go to the default procedure.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    auto* state = static_cast<WindowState*>(create->lpCreateParams);
    state->hwnd = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return ::DefWindowProcA(hwnd, message, wparam, lparam);
  }
  auto* state = reinterpret_cast<WindowState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (state == nullptr) return ::DefWindowProcA(hwnd, message, wparam, lparam);

  // A callback registered for a message takes precedence over everything below, including the
  // cleanup on WM_DESTROY and WM_NCDESTROY.
  if (auto found = state->callbacks.find(message); found != state->callbacks.end()) {
    MessageCallback callback = found->second;  // the callback may replace itself
    return static_cast<LRESULT>(callback(reinterpret_cast<WindowHandle>(hwnd), message,
                                         static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam)));
  }

  switch (message) {
    case WM_MOUSEACTIVATE:
      // A bar is not activated by clicks, so the window the user types into keeps the focus.
      if (state->style == WindowStyle::Bar) return MA_NOACTIVATE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return ControlColour(state, hwnd, message, wparam, lparam);
    case WM_COMMAND: {
      // Menu and accelerator commands have no control handle and fall through to the default
      // procedure.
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
      // The position is read from the trackbar and dispatched only when it changed, so several
      // scroll codes for one position give one event.
      const int position = static_cast<int>(::SendMessageA(control->hwnd, TBM_GETPOS, 0, 0));
      if (position != control->slider_position) {
        control->slider_position = position;
        Dispatch(state, EventKind::SliderChanged, control->name, position);
      }
      return 0;
    }
    case WM_TIMER: {
      // Unsigned subtraction: a wparam below kFirstControlId wraps to a huge index and fails the
      // bound check; 1002 gives 2.
      const auto index = static_cast<std::size_t>(wparam) - kFirstControlId;
      if (index < state->controls.size() && state->controls[index]->kind == ControlKind::Timer) {
        Dispatch(state, EventKind::Timer, state->controls[index]->name);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      // A press on the window itself reports an empty control name; the window is both the one
      // moved and the capture holder.
      Dispatch(state, EventKind::LeftDown, "");
      BeginDragIfOn(hwnd, hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (DragTo(hwnd)) return 0;
      break;
    case WM_LBUTTONUP:
      // The same order as on a control: drag ended and capture released before LeftUp is
      // dispatched.
      EndDrag(hwnd);
      ReleaseMouse(hwnd);
      Dispatch(state, EventKind::LeftUp, "");
      return 0;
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
      // WM_MOVE gives client coordinates and can repeat; the window's screen position is compared
      // so Moved fires only on a real change.
      if (rect.left != state->last_position.x || rect.top != state->last_position.y) {
        state->last_position = {rect.left, rect.top};
        Dispatch(state, EventKind::Moved, "");
      }
      return 0;
    }
    case WM_CLOSE:
      // Consumed so that DefWindowProc does not destroy the window; the handler decides.
      Dispatch(state, EventKind::CloseRequest, "");
      return 0;
    case kTrayMessage:
      // The low word of lparam carries the mouse message that happened over the tray icon.
      Dispatch(state, EventKind::TrayIcon, "", static_cast<int>(LOWORD(lparam)));
      return 0;
    case WM_DESTROY:
      ReleaseResources(*state);
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      if (state->registry != nullptr) state->registry->erase(reinterpret_cast<std::uintptr_t>(hwnd));
      delete state;
      break;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wparam, lparam);
}

void RegisterWindowClass() {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // Called on every window creation; registration happens only the first time.
  if (::GetClassInfoExA(Module(), kWindowClass, &existing)) return;
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WindowProc;
  window_class.hInstance = Module();
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.hIcon = ::LoadIconA(Module(), MAKEINTRESOURCEA(kProgramIconId));
  if (window_class.hIcon == nullptr) window_class.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
  // System colour brushes are given to a class as the colour index plus one.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  ::RegisterClassExA(&window_class);
}

#pragma pack(push, 2)
// ICO file: a directory of images, then the images.
struct IcoDirectory {
  // Packed to 2 so the structures match the file layout: a 6-byte directory, 16-byte entries and
  // 14-byte group entries.
  WORD reserved;
  WORD type;  // 1: icons
  WORD count;
};
struct IcoEntry {
  BYTE width, height, colour_count, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  DWORD offset;  // of the image in the file
};
// The same directory as icon resources hold it: the image is named by an id.
struct GroupIconEntry {
  BYTE width, height, colour_count, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

}  // namespace

// --- Entry points ------------------------------------------------------------------------

HWND CreateWindowFromDesign(const WindowDesign& design, EventHandler handler, std::set<std::uintptr_t>* registry) {
  RegisterWindowClass();
  // The window owns the state from WM_NCCREATE on, and WM_NCDESTROY deletes it.
  auto* state = new WindowState;
  state->style = design.style;
  state->handler = std::move(handler);
  state->registry = registry;

  DWORD style = WS_CLIPCHILDREN;
  DWORD ex_style = 0;
  if (design.style == WindowStyle::Bar) {
    style |= WS_POPUP;
    // A bar stays on top, is never activated and, as a tool window, shows no taskbar button.
    ex_style = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  } else {
    style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }
  HWND hwnd = ::CreateWindowExA(ex_style, kWindowClass, design.caption.c_str(), style, design.place.left,
                                design.place.top, design.place.width, design.place.height, nullptr, nullptr,
                                Module(), state);
  if (hwnd == nullptr) {
    delete state;
    return nullptr;
  }
  // The registry tracks live windows; WM_NCDESTROY erases the handle again.
  registry->insert(reinterpret_cast<std::uintptr_t>(hwnd));
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  state->last_position = {rect.left, rect.top};

  // `created` is still false here, so notifications raised while controls and menus are built are
  // dropped by Dispatch.
  for (std::size_t i = 0; i < design.controls.size(); ++i) CreateControl(*state, design.controls[i], static_cast<int>(i));
  CreateMenus(*state, design.menus);

  state->created = true;
  Dispatch(state, EventKind::Created, "");
  // The creation handler may have ended the window, or shown or hidden it itself.
  state = StateOf(reinterpret_cast<WindowHandle>(hwnd));
  if (state != nullptr && !state->visibility_set) {
    ::ShowWindow(hwnd, design.style == WindowStyle::Bar ? SW_SHOWNOACTIVATE : SW_SHOW);
  }
  return hwnd;
}

// Accepts only live windows whose procedure is WindowProc, so any other handle yields null instead
// of a foreign user data pointer.
WindowState* StateOf(WindowHandle window) {
  HWND hwnd = reinterpret_cast<HWND>(window);
  if (hwnd == nullptr || !::IsWindow(hwnd)) return nullptr;
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) != &WindowProc) return nullptr;
  return reinterpret_cast<WindowState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

ControlState* FindControl(WindowState* state, std::string_view name) {
  if (state == nullptr) return nullptr;
  for (auto& control : state->controls) {
    if (control->name == name) return control.get();
  }
  return nullptr;
}

// Linear search; the first item with the name wins.
const MenuItemState* FindMenuItem(WindowState* state, std::string_view name) {
  if (state == nullptr) return nullptr;
  for (const MenuItemState& item : state->menu_items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

void Dispatch(WindowState* state, EventKind kind, std::string control, int arg) {
  // Drops events before creation has finished.
  if (state == nullptr || !state->created) return;
  // The copy keeps the handler alive while it runs, even if it destroys the window and this state.
  EventHandler handler = state->handler;  // the handler may destroy the window and its state
  if (!handler) return;
  handler(Event{kind, reinterpret_cast<WindowHandle>(state->hwnd), std::move(control), arg, {}});
}

void TrackMenu(WindowState* state, std::string_view menu, int x, int y) {
  if (state == nullptr) return;
  auto found = state->menus.find(menu);
  if (found == state->menus.end()) return;
  HWND hwnd = state->hwnd;
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND; 0 means the menu was
  // dismissed.
  const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(
      found->second, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y, hwnd,
      nullptr));
  if (chosen == 0) return;
  // The window may have been destroyed while the menu was open, so the state is looked up again.
  state = StateOf(reinterpret_cast<WindowHandle>(hwnd));
  if (state == nullptr) return;
  for (const MenuItemState& item : state->menu_items) {
    if (item.id == chosen) {
      Dispatch(state, EventKind::MenuChosen, item.name);
      return;
    }
  }
}

int MeasureText(ControlState* control, std::string_view text) {
  // Only canvases have a DC; -1 for any other control. The width is in pixels, in the canvas's
  // font.
  if (control == nullptr || control->canvas_dc == nullptr) return -1;
  SIZE size{};
  ::GetTextExtentPoint32A(control->canvas_dc, text.data(), static_cast<int>(text.size()), &size);
  return static_cast<int>(size.cx);
}

HICON IconFromIcoFile(std::string_view ico_file, int width, int height) {
  IcoDirectory directory{};
  if (ico_file.size() < sizeof directory) return nullptr;
  std::memcpy(&directory, ico_file.data(), sizeof directory);
  if (directory.reserved != 0 || directory.type != 1 || directory.count == 0) return nullptr;
  // The directory must be followed by count 16-byte entries.
  if (ico_file.size() < sizeof directory + directory.count * sizeof(IcoEntry)) return nullptr;

  std::vector<IcoEntry> entries(directory.count);
  std::memcpy(entries.data(), ico_file.data() + sizeof directory, directory.count * sizeof(IcoEntry));
  // The same header followed by 14-byte group entries, each naming its image by id i + 1, is the
  // form LookupIconIdFromDirectoryEx reads.
  std::vector<BYTE> group(sizeof directory + directory.count * sizeof(GroupIconEntry));
  std::memcpy(group.data(), &directory, sizeof directory);
  for (WORD i = 0; i < directory.count; ++i) {
    const IcoEntry& entry = entries[i];
    // Written as two comparisons so offset plus size cannot overflow: the image must lie wholly
    // inside the file.
    if (entry.offset > ico_file.size() || entry.bytes > ico_file.size() - entry.offset) return nullptr;
    GroupIconEntry group_entry{entry.width, entry.height, entry.colour_count, entry.reserved,
                               entry.planes, entry.bit_count, entry.bytes, static_cast<WORD>(i + 1)};
    std::memcpy(group.data() + sizeof directory + i * sizeof group_entry, &group_entry, sizeof group_entry);
  }
  const int id = ::LookupIconIdFromDirectoryEx(group.data(), TRUE, width, height, LR_DEFAULTCOLOR);
  // Ids map back to entries: with 3 images a result of 2 picks entries[1].
  if (id < 1 || id > directory.count) return nullptr;
  const IcoEntry& chosen = entries[id - 1];
  // The bytes were bounds-checked above, so this copy stays inside the file.
  std::vector<BYTE> image(ico_file.begin() + chosen.offset, ico_file.begin() + chosen.offset + chosen.bytes);
  return ::CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, width,
                                    height, LR_DEFAULTCOLOR);
}

HBITMAP BitmapFromBmpFile(std::string_view bmp_file) {
  BITMAPFILEHEADER file_header{};
  // Both the file header and the info header must be present.
  if (bmp_file.size() < sizeof file_header + sizeof(BITMAPINFOHEADER)) return nullptr;
  std::memcpy(&file_header, bmp_file.data(), sizeof file_header);
  if (file_header.bfType != 0x4D42) return nullptr;  // "BM"
  // The header and the pixels, copied so that BITMAPINFO is aligned.
  const std::size_t rest = bmp_file.size() - sizeof file_header;
  // Rounded up to whole DWORDs: 70 bytes after the file header take 18 DWORDs, of which 70 bytes
  // are filled.
  std::vector<DWORD> buffer((rest + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(buffer.data(), bmp_file.data() + sizeof file_header, rest);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(buffer.data());
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // A negative height marks a top-down bitmap and is accepted; the absolute value is used for the
  // row count.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0) return nullptr;
  // The pixels must start after both headers and inside the file.
  if (file_header.bfOffBits < sizeof file_header + header.biSize || file_header.bfOffBits >= bmp_file.size()) {
    return nullptr;
  }
  // Relative to the buffer, which starts after the file header.
  const std::size_t pixels_at = file_header.bfOffBits - sizeof file_header;
  if (header.biCompression == BI_RGB) {
    // Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8 words, 32
    // bytes a row. Only uncompressed bitmaps have their pixel size checked.
    const std::size_t stride = ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    if (stride * rows > rest - pixels_at) return nullptr;
  }
  HDC screen = ::GetDC(nullptr);
  // The bitmap is device-dependent and compatible with the screen; the caller owns it and deletes
  // it with DeleteObject.
  HBITMAP bitmap = ::CreateDIBitmap(screen, &header, CBM_INIT, reinterpret_cast<const BYTE*>(buffer.data()) + pixels_at,
                                    info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}

}  // namespace ime::win32
