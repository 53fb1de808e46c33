// A designed window as real Win32 windows: the top-level window, one child
// window per control that has a window, popup menus, the tray icon. Internal to
// the Windows backend.
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ime::win32 {

struct WindowState;

struct ControlState {
  WindowState* owner = nullptr;
  std::string name;
  ControlKind kind = ControlKind::Label;
  Pointer pointer = Pointer::Arrow;
  Rect place;                    // as designed, inside its parent
  HWND hwnd = nullptr;           // null for windowless controls (canvas, timer, socket)
  WNDPROC original_proc = nullptr;
  HFONT font = nullptr;
  std::uint32_t text_colour = kNoColour;
  std::uint32_t back_colour = kNoColour;
  HBRUSH back_brush = nullptr;
  HBITMAP picture = nullptr;     // picture box
  HDC canvas_dc = nullptr;       // canvas: memory device context
  HBITMAP canvas_bitmap = nullptr;
  HGDIOBJ canvas_old_bitmap = nullptr;
  HGDIOBJ canvas_old_font = nullptr;
  std::string caption;           // caption of a windowless control
  bool visible = true;           // visibility of a windowless control
  int slider_position = 0;       // last position reported for a slider
  unsigned char pending_lead_byte = 0;  // edit box: DBCS lead byte waiting for its trail
};

struct MenuItemState {
  std::string name;
  HMENU parent = nullptr;  // the menu that holds the item
  UINT position = 0;       // its position in `parent`
  UINT id = 0;             // command id; 0 for separators and submenu items
};

struct WindowState {
  HWND hwnd = nullptr;
  WindowStyle style = WindowStyle::Dialog;
  EventHandler handler;
  std::set<std::uintptr_t>* registry = nullptr;  // the platform's set of live windows
  bool created = false;          // the Created event has been delivered
  bool visibility_set = false;   // the program has shown or hidden the window itself
  bool drag_anywhere = false;
  bool dragging = false;         // the window follows the mouse
  POINT drag_cursor_start{};
  POINT drag_window_start{};
  POINT last_position{};
  std::vector<std::unique_ptr<ControlState>> controls;
  std::map<std::string, HMENU, std::less<>> menus;
  std::vector<MenuItemState> menu_items;
  std::map<unsigned, MessageCallback> callbacks;
  HICON tray_icon = nullptr;
  bool tray_added = false;
};

// The window message that carries tray icon mouse actions.
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayIconId = 1;

HWND CreateWindowFromDesign(const WindowDesign& design, EventHandler handler,
                            std::set<std::uintptr_t>* registry);
// The state of a window made by CreateWindowFromDesign; null for any other handle.
WindowState* StateOf(WindowHandle window);
ControlState* FindControl(WindowState* state, std::string_view name);
const MenuItemState* FindMenuItem(WindowState* state, std::string_view name);
// Runs the window's handler. The window may be gone when this returns.
void Dispatch(WindowState* state, EventKind kind, std::string control, int arg = 0);
// Pops up a menu at a screen point and delivers the chosen item.
void TrackMenu(WindowState* state, std::string_view menu, int x, int y);
// Measures a text in a canvas's font; -1 when `control` is not a canvas.
int MeasureText(ControlState* control, std::string_view text);

// An icon of about the given size from the images of an ICO file; null when the
// bytes are not an ICO file.
HICON IconFromIcoFile(std::string_view ico_file, int width, int height);
// A device-dependent bitmap from the bytes of a BMP file; null when they are not one.
HBITMAP BitmapFromBmpFile(std::string_view bmp_file);

}  // namespace ime::win32
