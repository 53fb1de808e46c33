// The Windows facilities the system uses, behind one interface.
//
// Two implementations: platform/win32 (the real Windows calls) and platform/sim
// (an in-process simulated desktop for the native tests). The system's own code
// (startup/, engine/, userdict/, phone/, accessories/) talks to the platform only
// through this header. Every text is a GBK byte string held in std::string.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ime {

// Opaque window handle: an HWND value on Windows, a simulated id otherwise. 0 is none.
using WindowHandle = std::uintptr_t;
// Opaque kernel object handle (named events). 0 is none.
using KernelHandle = std::uintptr_t;

constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;  // control keeps the system colour

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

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
};

struct WindowDesign {
  std::string name;     // design name
  std::string caption;  // window title
  WindowStyle style = WindowStyle::Dialog;
  Rect place;           // outer rectangle on the screen
  std::vector<ControlDesign> controls;  // in creation order: first is lowest
  std::vector<MenuDesign> menus;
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
};

struct Event {
  EventKind kind = EventKind::Created;
  WindowHandle window = 0;
  std::string control;  // control or menu item design name; "" for the window
  int arg = 0;
};

using EventHandler = std::function<void(const Event&)>;
using MessageCallback = std::function<std::intptr_t(WindowHandle window, unsigned message,
                                                    std::uintptr_t wparam, std::intptr_t lparam)>;

// ---------------------------------------------------------------------------
// Constants of the Windows API that the system passes through.

constexpr unsigned kWmHotkey = 0x0312;
constexpr unsigned kWmChar = 0x0102;
constexpr unsigned kModAlt = 0x0001;
constexpr unsigned kModControl = 0x0002;
constexpr unsigned kModShift = 0x0004;
constexpr unsigned kModWin = 0x0008;

constexpr unsigned kMbOk = 0x00000000;
constexpr unsigned kMbYesNo = 0x00000004;
constexpr unsigned kMbIconQuestion = 0x00000020;
constexpr unsigned kMbIconInformation = 0x00000040;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

constexpr std::uint32_t kEventAllAccess = 0x001F0003u;

// ---------------------------------------------------------------------------
// A text-to-speech voice object.
class Voice {
 public:
  virtual ~Voice() = default;
  virtual bool SelectVoice(std::string_view name) = 0;  // true when the voice was found
  virtual void SetRate(int rate) = 0;                   // -10 .. 10
  virtual void SetVolume(int volume) = 0;               // 0 .. 100
  virtual void Speak(std::string_view gbk_text) = 0;
};

// ---------------------------------------------------------------------------
// One running copy of the program sees the platform through this interface.
class Platform {
 public:
  virtual ~Platform() = default;

  // --- Windows and controls -------------------------------------------------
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
  // title takes the default title.
  virtual int MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                         unsigned style) = 0;

  // --- Notification-area icon ------------------------------------------------------
  // Sets (adds or replaces) the window's tray icon from an ICO file held in memory.
  // Mouse actions on it reach the window's handler as TrayIcon events.
  virtual void SetTrayIcon(WindowHandle window, std::string_view ico_file, std::string_view tip) = 0;
  virtual void RemoveTrayIcon(WindowHandle window) = 0;

  // --- System hotkeys and window messages ------------------------------------------
  virtual bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers, unsigned virtual_key) = 0;
  virtual bool UnregisterHotKey(WindowHandle window, int id) = 0;
  // Installs the callback for one message number of the window; messages of that
  // number that arrive before it is installed are not handled.
  virtual void InstallMessageCallback(WindowHandle window, unsigned message, MessageCallback callback) = 0;

  // --- Named kernel events -------------------------------------------------------------
  virtual KernelHandle OpenEventA(std::uint32_t desired_access, bool inherit, std::string_view name) = 0;
  virtual KernelHandle CreateEventA(bool manual_reset, bool initial_state, std::string_view name) = 0;

  // --- Message loop and process --------------------------------------------------------
  // Runs the loop until the program is asked to quit; returns when it does.
  virtual void RunMessageLoop() = 0;
  // Handles the messages that are waiting now, then returns.
  virtual void ProcessPendingMessages() = 0;
  // The routine that ExitProcess runs before the process ends.
  virtual void SetExitCleanup(std::function<void()> cleanup) = 0;
  // Runs the exit clean-up, then ends the process with the code. Never returns.
  [[noreturn]] virtual void ExitProcess(int code) = 0;

  // --- Files ---------------------------------------------------------------------------
  // The directory of the program file, without a trailing "\".
  virtual std::string ProgramDirectory() = 0;
  // Paths are GBK texts as the system builds them: directory + "\" + name.
  virtual bool FileExists(std::string_view path) = 0;
  virtual bool ReadWholeFile(std::string_view path, std::string& content) = 0;  // false: missing
  virtual bool WriteWholeFile(std::string_view path, std::string_view content) = 0;

  // GetPrivateProfileStringA / WritePrivateProfileStringA behaviour.
  virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view default_value, std::string_view path) = 0;
  virtual bool WriteProfileString(std::string_view section, std::string_view key,
                                  std::string_view value, std::string_view path) = 0;

  // --- Screen and look ---------------------------------------------------------------------
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual void EnableThemedControls() = 0;

  // --- Speech --------------------------------------------------------------------------------
  // A new voice object with the engine's default voice, rate and volume; null when
  // no engine can be created.
  virtual std::unique_ptr<Voice> CreateVoice() = 0;
};

}  // namespace ime
