// A designed window as real Win32 windows: the top-level window, one child
// window per control that has a window, popup menus, the tray icon. Internal to
// the Windows backend; each concern has its own source file:
//   window_proc.cpp   the window class, creation, the window procedure, events
//   controls.cpp      controls by kind: creation, their procedure, colours
//   menus.cpp         popup menus: building, ticks, tracking
//   drag.cpp          moving a window with the mouse, holding the mouse
//   tray.cpp          the notification-area icon
//   canvas.cpp        the off-screen canvas and its text measure
//   images.cpp        icons and pictures from ICO and BMP file bytes
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/owned.h"

namespace ime::win32 {

struct WindowState;
struct SocketServer;  // sockets.cpp

// A canvas: a memory device context with a bitmap and the canvas's font selected.
// The objects it had first are selected back before it is deleted.
struct Canvas {
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();
  OwnedBitmap bitmap;  // released after the context (declared before it)
  OwnedDc dc;
  HGDIOBJ old_bitmap = nullptr;
  HGDIOBJ old_font = nullptr;
};

struct ControlState {
  WindowState* owner = nullptr;
  std::string name;
  ControlKind kind = ControlKind::Label;
  Pointer pointer = Pointer::Arrow;
  Rect place;                    // as designed, inside its parent
  HWND hwnd = nullptr;           // null for windowless controls (canvas, timer, socket)
  WNDPROC original_proc = nullptr;
  OwnedFont font;
  std::uint32_t text_colour = kNoColour;
  std::uint32_t back_colour = kNoColour;
  OwnedBrush back_brush;
  OwnedBitmap picture;           // picture box
  std::unique_ptr<Canvas> canvas;  // canvas; released before the font it holds
  std::string caption;           // caption of a windowless control
  bool visible = true;           // visibility of a windowless control
  int slider_position = 0;       // last position reported for a slider
  unsigned char pending_lead_byte = 0;  // edit box: DBCS lead byte waiting for its trail
  std::shared_ptr<SocketServer> server;  // server socket: its sockets, from SetServerPort on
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
  std::map<std::string, OwnedMenu, std::less<>> menus;
  std::vector<MenuItemState> menu_items;
  std::map<unsigned, MessageCallback> callbacks;
  // The notification-area icon the program wants shown, from SetTrayIcon until
  // RemoveTrayIcon, apart from whether the shell holds it now: the taskbar may
  // not be there yet at logon, and a new Explorer holds none of the icons of
  // the one before.
  bool tray_wanted = false;
  OwnedIcon tray_icon;
  std::string tray_tip;
  bool tray_held = false;
  // Shell_NotifyIconA, which the tests replace to play a shell without a taskbar.
  std::function<BOOL(DWORD message, NOTIFYICONDATAA* data)> notify_icon = [](DWORD message, NOTIFYICONDATAA* data) {
    return ::Shell_NotifyIconA(message, data);
  };
  // While the icon is wanted and not held, the window's timer kTrayRetryTimer
  // tries it again: first after tray_retry_first milliseconds, then after twice
  // the wait before, up to tray_retry_longest. A taskbar that is there but too
  // busy to answer at logon sends no "TaskbarCreated" when it is done.
  UINT tray_retry_first = 1000;
  UINT tray_retry_longest = 32000;
  UINT tray_retry_wait = 0;      // the wait of the retry timer now set; 0: none is set
  UINT taskbar_created = 0;      // the message Explorer sends when it (re)starts
  OwnedBrush back_brush;         // the design's window colour; null: the system's
  HWND modal_owner = nullptr;    // a modal window: the owner it holds disabled
  HWND focus = nullptr;          // a dialog: its control that has, or gets back, the focus
};

// The window message that carries tray icon mouse actions.
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayIconId = 1;
// The window message that carries the events of a server socket's sockets.
constexpr UINT kSocketMessage = WM_APP + 2;
// Control i of a design has the child-window id (and timer id) kFirstControlId + i.
constexpr int kFirstControlId = 1000;
// The window's own timers have ids below those of its controls.
constexpr UINT_PTR kTrayRetryTimer = 1;
static_assert(kTrayRetryTimer < kFirstControlId);

// --- window_proc.cpp ---
HWND CreateWindowFromDesign(const WindowDesign& design, EventHandler handler,
                            std::set<std::uintptr_t>* registry, HWND owner = nullptr);
// The dialog keyboard (Tab, Enter on a button) for a key-down message to a
// control of a Dialog window; true when the message has been handled so.
bool HandleDialogKey(MSG& message);
// The state of a window made by CreateWindowFromDesign; null for any other handle.
WindowState* StateOf(WindowHandle window);
// The same, reporting `where` when the handle is not a live window of this program.
WindowState* StateOrReport(WindowHandle window, const char* where);
// Runs the window's handler. The window may be gone when this returns.
void Dispatch(WindowState* state, EventKind kind, std::string control, int arg = 0);
HINSTANCE Module();
COLORREF ToColorRef(std::uint32_t colour);
// "window 0x1234" for reports.
std::string Describe(HWND window);

// --- controls.cpp ---
void CreateControl(WindowState& state, const ControlDesign& design, int index);
ControlState* FindControl(WindowState* state, std::string_view name);
// The same, reporting `where` when the window or its control is not there.
ControlState* ControlOrReport(WindowHandle window, std::string_view name, const char* where);
ControlState* ControlOfHandle(WindowState* state, HWND hwnd);
// WM_CTLCOLOR*: the colours of the control that asks.
LRESULT ControlColour(WindowState* state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The font of a design; null for the system font.
OwnedFont MakeFont(const Font& font, const char* where);

// --- menus.cpp ---
// Menus: an item followed by items one level deeper opens a submenu of them.
void CreateMenus(WindowState& state, const std::vector<MenuDesign>& menus);
const MenuItemState* FindMenuItem(WindowState* state, std::string_view name);
const MenuItemState* MenuItemOrReport(WindowHandle window, std::string_view name, const char* where);
// Pops up a menu at a screen point and delivers the chosen item.
void TrackMenu(WindowState* state, std::string_view menu, int x, int y);

// --- drag.cpp ---
// Begins moving `window` with the mouse when its drag-anywhere is on and the
// left button is down; `capture` then holds the mouse. True when a drag began.
bool BeginDragIfOn(HWND window, HWND capture);
// Follows the mouse while a drag goes on; false when none does.
bool DragTo(HWND window);
void EndDrag(HWND window);
// Takes the mouse for a control while its button stays down, unless the
// handler of the press took it (a menu) or ended the control.
void HoldMouse(HWND control, int button);
void ReleaseMouse(HWND control);

// --- tray.cpp ---
// The message carrying "TaskbarCreated", let through the message filter of an
// elevated process where the system has one.
UINT TaskbarCreatedMessage();
void ShowTrayIcon(WindowState& state, std::string_view ico_file, std::string_view tip);
void HideTrayIcon(WindowState& state);
// A taskbar has been made (Explorer started, late at logon or again): the icon
// the program wants is added to it.
void RestoreTrayIcon(WindowState& state);
// The retry timer is due: the icon the program wants and the shell does not
// hold is tried again.
void RetryTrayIcon(WindowState& state);
// Kills the retry timer where it is set: the icon is held, no longer wanted,
// or the window goes.
void StopTrayRetry(WindowState& state);

// --- canvas.cpp ---
// The canvas of a control, measuring in the control's font; the caller has made
// the font, 12-pixel 宋体 when the design has none.
std::unique_ptr<Canvas> CreateCanvas(const ControlState& control);
// The font a canvas measures in when its design gives none.
Font CanvasFont(const Font& designed);
// Width of a text in the canvas's font; -1 when the measure fails.
int MeasureText(const Canvas& canvas, std::string_view text);

// --- images.cpp ---
// An icon of about the given size from the images of an ICO file; null when the
// bytes are not an ICO file.
HICON IconFromIcoFile(std::string_view ico_file, int width, int height);
// A device-dependent bitmap from the bytes of a BMP file; null when they are not one.
HBITMAP BitmapFromBmpFile(std::string_view bmp_file);

}  // namespace ime::win32
