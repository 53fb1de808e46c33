// Designed windows and their controls, menus, message boxes and the tray icon:
// the window and control toolkit of the platform interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace ime {

// ---------------------------------------------------------------------------
// Designed windows: a window is data, a table of controls and menus that a
// backend instantiates. Controls and menu items are addressed by design name.

enum class ControlKind {
  Label,         // static text with font, colours and pointer
  PictureBox,    // shows a BMP picture held in memory
  FlatButton,    // push button drawn flat
  Button,        // ordinary push button
  Canvas,        // off-screen drawing surface, measures text widths
  Edit,          // single-line edit box
  Slider,        // horizontal trackbar
  GroupBox,      // frame that holds controls (their places count inside it)
  Timer,         // invisible timer; period 0 never fires
  ServerSocket,  // invisible TCP server socket
};

enum class Pointer { Arrow, Hand };

struct Font {
  std::string face;      // GBK face name, e.g. "宋体"; empty: the system font
  int pixel_height = 0;  // character height in pixels
  bool bold = false;
};

// A slider's range and steps: positions from minimum to maximum; Page Up and
// Page Down move it by page_step, the arrow keys by line_step.
struct SliderDesign {
  int minimum = 0;
  int maximum = 10;
  int page_step = 2;
  int line_step = 1;
  int position = 0;  // at creation
};

struct ControlDesign {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string parent;  // "" for the window itself, else a group box's name
  Rect place;
  std::string caption;
  Font font;
  std::uint32_t text_colour = kNoColour;  // 0x00BBGGRR
  std::uint32_t back_colour = kNoColour;  // 0x00BBGGRR
  Pointer pointer = Pointer::Arrow;
  bool visible = true;
  std::string_view picture;  // PictureBox: BMP file bytes (static data)
  SliderDesign slider;       // Slider: its range and steps
};

struct MenuItemDesign {
  std::string name;     // design name, used to address the item
  std::string caption;  // as shown, "&" marks the access key
  int level = 0;        // 0: item of the menu itself, 1: of the submenu above it, ...
  bool separator = false;
  bool checked = false;
};

struct MenuDesign {
  std::string name;  // e.g. "主菜单"; shown only as a pop-up
  std::vector<MenuItemDesign> items;
};

enum class WindowStyle {
  Bar,     // topmost, never takes the focus, no caption, no taskbar button
  Dialog,  // ordinary captioned window
  // Captioned and topmost, but never takes the foreground: a click on it (its
  // buttons included) leaves the application in front where it is.
  NoActivate,
};

struct WindowDesign {
  std::string name;     // design name
  std::string caption;  // window title
  WindowStyle style = WindowStyle::Dialog;
  Rect place;           // outer rectangle on the screen
  std::vector<ControlDesign> controls;  // in creation order: first is lowest
  std::vector<MenuDesign> menus;
  std::uint32_t back_colour = kNoColour;  // 0x00BBGGRR; kNoColour: the system's window colour
};

// ---------------------------------------------------------------------------
// Events reach the system's handler of the window, which binds them by control
// name and kind. A backend never acts on an event itself.

enum class EventKind {
  Created,        // the window exists with its controls; runs inside CreateDesignedWindow
  CloseRequest,   // the user or the system asks the window to close
  Moved,          // the window's position has changed
  LeftDown,       // left button pressed on a control
  LeftUp,
  RightDown,
  RightUp,
  Click,          // button clicked
  MenuChosen,     // a menu item was chosen; control = the item's design name
  TrayIcon,       // mouse action on the tray icon; arg = the mouse message
  Timer,
  TextChanged,    // an edit box's content changed (also when the program writes it)
  KeyDown,        // an edit box got a key, before applying it; arg = virtual key
  SliderChanged,  // arg = new position
  ClientConnected,  // a server socket admitted a client; client = its address text
  DataArrived,      // a server socket received bytes: data = the bytes, client = the sender
};

struct Event {
  EventKind kind = EventKind::Created;
  WindowHandle window = 0;
  std::string control;  // control or menu item design name; "" for the window
  int arg = 0;
  std::string data;     // bytes that came with the event (received socket data)
  std::string client = {};  // socket events: the address text of the client
};

using EventHandler = std::function<void(const Event&)>;

// The title of a message box that is given none: the product's name.
inline constexpr std::string_view kDefaultMessageBoxTitle = "Sorvane";
using MessageCallback = std::function<std::intptr_t(WindowHandle window, unsigned message,
                                                    std::uintptr_t wparam, std::intptr_t lparam)>;

// ---------------------------------------------------------------------------
// The toolkit. Windows are addressed by handle, controls and menu items by their
// design names.
//
// Misuse is never silent: a handle that is not a live window of this program, or a
// control or menu item name that the window's design does not have, is a
// programming error. The simulated desktop throws std::logic_error; the Windows
// backend reports the call on the debugger output (which its tests read and fail
// on) and returns the empty value of the call's type. A system call that fails is
// reported the same way.
class WindowToolkit {
 public:
  virtual ~WindowToolkit() = default;

  // Creates the window and its controls, then runs the Created event through
  // `handler` before returning. `handler` receives every later event too.
  virtual WindowHandle CreateDesignedWindow(const WindowDesign& design, EventHandler handler) = 0;
  virtual void DestroyWindow(WindowHandle window) = 0;
  virtual void SetWindowVisible(WindowHandle window, bool visible) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual Rect GetWindowRect(WindowHandle window) = 0;
  virtual void MoveWindow(WindowHandle window, Rect place) = 0;  // move and resize in one call

  virtual void SetCaption(WindowHandle window, std::string_view control, std::string_view text) = 0;
  virtual std::string GetCaption(WindowHandle window, std::string_view control) = 0;
  virtual void SetTextColour(WindowHandle window, std::string_view control, std::uint32_t colour) = 0;
  virtual std::uint32_t GetTextColour(WindowHandle window, std::string_view control) = 0;
  virtual void SetControlVisible(WindowHandle window, std::string_view control, bool visible) = 0;
  virtual bool IsControlVisible(WindowHandle window, std::string_view control) = 0;
  virtual Rect GetControlRect(WindowHandle window, std::string_view control) = 0;

  // Width in pixels of `text` drawn in the font of the canvas control `canvas`. A
  // canvas has no font of its design: it measures in 宋体 with a character height of
  // 12 pixels, where a single-byte character is 6 pixels wide and a double-byte one 12.
  virtual int TextWidth(WindowHandle window, std::string_view canvas, std::string_view text) = 0;

  // A slider's position. Setting it raises no SliderChanged (only the user's
  // moves do); a position outside the range is taken as the nearest end.
  virtual void SetSliderPosition(WindowHandle window, std::string_view slider, int position) = 0;
  virtual int GetSliderPosition(WindowHandle window, std::string_view slider) = 0;

  // While on, a left-button drag that starts on any part of the window moves it.
  virtual void SetDragAnywhere(WindowHandle window, bool on) = 0;
  virtual bool GetDragAnywhere(WindowHandle window) = 0;

  // --- Menus ------------------------------------------------------------------
  virtual void SetMenuChecked(WindowHandle window, std::string_view item, bool checked) = 0;
  virtual bool IsMenuChecked(WindowHandle window, std::string_view item) = 0;
  // Pops the window's menu up and waits for the choice; a chosen item reaches the
  // window's handler as MenuChosen before this returns. Closing without a choice
  // changes nothing.
  virtual void PopupMenuAtMouse(WindowHandle window, std::string_view menu) = 0;
  virtual void PopupMenuAt(WindowHandle window, std::string_view menu, int x, int y) = 0;

  // --- Message boxes ------------------------------------------------------------
  // Modal; runs a nested message loop. Returns kIdOk, kIdYes or kIdNo. An empty
  // title takes the default title, kDefaultMessageBoxTitle.
  virtual int MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                         unsigned style) = 0;

  // --- Notification-area icon ------------------------------------------------------
  // Sets (adds or replaces) the window's tray icon from an ICO file held in memory.
  // Mouse actions on it reach the window's handler as TrayIcon events.
  virtual void SetTrayIcon(WindowHandle window, std::string_view ico_file, std::string_view tip) = 0;
  virtual void RemoveTrayIcon(WindowHandle window) = 0;

  // --- Window messages ------------------------------------------------------------
  // Installs the callback for one message number of the window; messages of that
  // number that arrive before it is installed are not handled.
  virtual void InstallMessageCallback(WindowHandle window, unsigned message, MessageCallback callback) = 0;

  // --- Modal windows ------------------------------------------------------------------
  // Creates the window as CreateDesignedWindow does (its Created event runs first),
  // shows and activates it, and runs a nested message loop until the window is
  // gone: a handler closes it with DestroyWindow, its own handlers included (the
  // usual one is its CloseRequest handler, after its own steps). While the loop
  // runs, `owner` (0: none) takes no mouse input and stays below the window;
  // hotkeys and posted messages still reach it. Returns when the window is gone.
  //
  // The keyboard of a Dialog window: Tab moves the focus to the next edit box,
  // button or slider in design order (Shift+Tab back, on Windows); Enter on a
  // focused button clicks it; Enter in an edit box is that box's KeyDown, never
  // a default-button press.
  virtual void ShowModalWindow(const WindowDesign& design, EventHandler handler, WindowHandle owner) = 0;

  // --- Keyboard focus and edit boxes ---------------------------------------------------
  // The control of the window that has, or will have when the window is active,
  // the keyboard focus. A new Dialog window gives it to its first edit box (with
  // none, to its first button or slider).
  virtual void SetControlFocus(WindowHandle window, std::string_view control) = 0;
  virtual std::string FocusedControl(WindowHandle window) = 0;  // "" for none
  // The selection start (caret) of an edit box, in bytes; -1 puts the caret
  // after the text with nothing selected.
  virtual void SetSelectionStart(WindowHandle window, std::string_view edit, int start) = 0;
  virtual int GetSelectionStart(WindowHandle window, std::string_view edit) = 0;
};

}  // namespace ime
