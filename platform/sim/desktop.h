// The simulated desktop: a small in-process model of the Windows desktop that
// the native tests run the system on.
//
// One Desktop is the shared world: the screen, the keyboard and mouse, the
// foreground window, the system hotkeys, the named kernel events, the tray and
// the program directory with its files. Each running copy of the program is a
// process of the desktop with its own SimPlatform (NewProcess). Other
// applications are simple windows that record what they are typed
// (CreateApplication).
//
// A test acts as the user by injecting actions (keys, mouse presses, moves,
// close requests, tray-icon actions), scripts the answers of message boxes and
// pop-up menus, runs the loop with RunUntilIdle() and reads the state back.
// Key presses are routed when they happen (hotkey check, then the focused
// control of the foreground window); mouse actions and posted messages wait in
// the queue until the loop runs. A programming error (an unknown control, menu
// item or window, a message box without a scripted answer) throws
// std::logic_error, so the test fails loudly.
//
// Texts are GBK byte strings, as everywhere in the system.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ime::sim {

class SimPlatform;

// Thrown by SimPlatform::ExitProcess after the process has ended; caught by the
// loop that ran the process's handler and by Desktop::RunInProcess.
struct ProcessExited {
  int code = 0;
  int process = 0;  // SimPlatform::id() of the process that ended
};

// ---------------------------------------------------------------------------
// Windows as the desktop keeps them.

struct Control {
  ControlDesign design;  // as designed; design.caption is the caption at creation
  std::string caption;   // current caption (an edit box: its text)
  std::uint32_t text_colour = kNoColour;
  bool visible = true;
  std::string held_lead_byte;  // edit box: a DBCS lead byte waiting for its trail byte
};

struct MenuItem {
  MenuItemDesign design;
  bool checked = false;
};

struct Menu {
  std::string name;
  std::vector<MenuItem> items;
};

class Application;

struct Window {
  WindowHandle handle = 0;
  int process = 0;  // SimPlatform::id(); 0 for another application's window
  WindowDesign design;
  std::string caption;  // title
  Rect place;
  bool visible = false;
  bool drag_anywhere = false;
  bool destroyed = false;
  std::vector<Control> controls;  // creation order = z-order, first is lowest
  std::vector<Menu> menus;
  std::string focus;  // design name of the control with the keyboard focus, "" for none

  // Lookups by design name; an unknown name throws std::logic_error.
  const Control& control(std::string_view name) const;
  Control& control(std::string_view name);
  const Menu& menu(std::string_view name) const;
  const MenuItem& menu_item(std::string_view name) const;
  MenuItem& menu_item(std::string_view name);
  // The items directly under `item` in `menu` ("" for the menu's top level), in order.
  std::vector<MenuItem> Submenu(std::string_view menu, std::string_view item = "") const;
  // The control's rectangle on the screen (its group boxes' places added).
  Rect ScreenRect(std::string_view control) const;

  // Wiring, used by the desktop.
  EventHandler handler;
  std::map<unsigned, MessageCallback> callbacks;
  Application* application = nullptr;
  bool visibility_set = false;  // the Created handler chose the visibility itself
};

// ---------------------------------------------------------------------------
// Another application: one window whose focused control records every key and
// character message it receives.

struct AppInput {
  enum class Kind { KeyDown, KeyUp, Char };
  Kind kind = Kind::Char;
  unsigned value = 0;  // virtual key, or the character byte
  std::intptr_t lparam = 0;  // as the message carried it (the keyboard's own messages: 0)
  bool operator==(const AppInput&) const = default;
};

class Application {
 public:
  Application(std::string name, WindowHandle window) : name_(std::move(name)), window_(window) {}
  const std::string& name() const { return name_; }
  WindowHandle window() const { return window_; }
  const std::string& typed() const { return typed_; }  // every WM_CHAR byte, in order
  std::vector<unsigned> key_downs() const;             // virtual keys of WM_KEYDOWN, in order
  const std::vector<AppInput>& log() const { return log_; }
  void ClearLog();
  void Record(AppInput input);

 private:
  std::string name_;
  WindowHandle window_;
  std::string typed_;
  std::vector<AppInput> log_;
};

// ---------------------------------------------------------------------------
// What the desktop records.

struct Hotkey {
  WindowHandle window = 0;
  int process = 0;
  int id = 0;
  unsigned modifiers = 0;
  unsigned virtual_key = 0;
};

struct MessageBoxRecord {
  int process = 0;
  WindowHandle owner = 0;
  std::string text;
  std::string title;  // as given: "" means the default title
  unsigned style = 0;
  int answer = 0;
};

struct PopupRecord {
  WindowHandle window = 0;
  std::string menu;
  bool at_mouse = false;
  int x = 0, y = 0;    // screen position the menu opened at
  std::string chosen;  // item design name, "" when closed without a choice
};

struct TrayIcon {
  WindowHandle window = 0;
  int process = 0;
  std::string ico;  // the ICO file bytes
  std::string tip;
  // The window is gone (destroyed, or its process ended) and the icon was not
  // removed: a ghost icon that Windows clears only when the mouse passes over it.
  bool orphaned = false;
};

enum class SpeechAction { SelectVoice, SetRate, SetVolume, Speak };

struct SpeechRecord {
  int voice = 0;  // which voice object (numbered from 1 in creation order)
  SpeechAction action = SpeechAction::Speak;
  std::string text;   // SelectVoice: the name asked for; Speak: the text
  int value = 0;      // SetRate, SetVolume: the value asked for
  bool accepted = true;  // false: unknown voice or value out of range; nothing changed
  // The voice object's state after the call.
  std::string voice_name;
  int rate = 0;
  int volume = 100;
};

// ---------------------------------------------------------------------------

class Desktop {
 public:
  Desktop();  // makes a fresh program directory under /tmp
  ~Desktop();  // removes it
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // --- Processes -------------------------------------------------------------
  // A new running copy of the program; the desktop owns it.
  SimPlatform& NewProcess();
  SimPlatform& process(int id);
  // Runs fn as code of the process (e.g. LaunchProgram or StartProgram).
  // Returns false when the process ended inside it (ProcessExited is caught;
  // the code is in process.exit_code()), true when fn returned.
  bool RunInProcess(SimPlatform& process, const std::function<void()>& fn);

  // --- The loop --------------------------------------------------------------
  // Handles queued messages of every process, in order, until none is left.
  // A process that ends in a handler is recorded as ended; the loop goes on.
  void RunUntilIdle();
  bool HasPendingMessages() const;

  // --- Keyboard (the user) ------------------------------------------------------
  // Presses and releases a key with the modifiers held. A registered hotkey of
  // exactly these modifiers and key takes it (WM_HOTKEY to its window; the
  // focused control gets only the key-up); otherwise the focused control of the
  // foreground window gets key-down, a WM_CHAR for a character key, key-up.
  // A modifier key pressed alone (Shift, Ctrl, Alt, Win) matches a hotkey of its
  // flag with no key (kModShift, 0), else one of its key with no modifiers
  // (0, VK_SHIFT).
  void PressKey(unsigned virtual_key, unsigned modifiers = 0);
  // A physical key going down or up alone (Caps Lock held down, a modifier held
  // across several presses). Hotkeys are checked for keys that are not modifiers.
  void HoldKey(unsigned virtual_key);
  void ReleaseKey(unsigned virtual_key);
  bool IsKeyDown(unsigned virtual_key) const;
  bool CapsLockOn() const;
  void SetCapsLock(bool on);  // the toggle state, without a key press
  // GetAsyncKeyState: 0x8000 while down, | 1 when pressed since the last call
  // (the call clears that bit). GetKeyState: 0x8000 while down, | 1 toggled on.
  int AsyncKeyState(unsigned virtual_key);
  int KeyState(unsigned virtual_key) const;
  // The user lets a held key go once the program has read its state `reads` more
  // times with GetAsyncKeyState: a key held while the program waits for it to go
  // up. The program reading a held key again and again with no such release to
  // come is an error (std::logic_error), so a test never hangs.
  void ReleaseKeyAfterReads(unsigned virtual_key, int reads);

  // --- Mouse (the user) ----------------------------------------------------------
  // Each action is queued; when the loop reaches it the mouse is at the centre
  // of the control (unless said otherwise) and the window's handler gets the
  // event. Acting on a hidden window or control is an error.
  void LeftPress(WindowHandle window, std::string_view control);
  void LeftRelease(WindowHandle window, std::string_view control);
  void RightPress(WindowHandle window, std::string_view control);
  void RightRelease(WindowHandle window, std::string_view control);
  // A button: Click. Any other control: LeftDown, LeftUp.
  void Click(WindowHandle window, std::string_view control);
  // Left press on the control, then the mouse moves by (dx, dy) with the button
  // down, then it is released. If drag-anywhere is on when the press has been
  // handled, the window moves by (dx, dy) and gets Moved (no LeftUp: the move
  // took the release); otherwise the control gets LeftUp.
  void Drag(WindowHandle window, std::string_view control, int dx, int dy);
  // The user moves the window (by its frame): Moved.
  void MoveByUser(WindowHandle window, int left, int top);
  void RequestClose(WindowHandle window);
  // A mouse action (WM_LBUTTONUP, WM_RBUTTONDBLCLK, ...) on the window's tray icon.
  void TrayIconAction(WindowHandle window, int mouse_message);
  void SetMousePosition(int x, int y);
  int mouse_x() const { return mouse_x_; }
  int mouse_y() const { return mouse_y_; }

  // --- Scripted answers -------------------------------------------------------------
  // The next pop-up menu chooses this item (design name); "" closes it without a
  // choice. With no script left a pop-up closes without a choice.
  void ScriptMenuChoice(std::string item);
  // The next message box is answered with kIdOk, kIdYes or kIdNo. A message box
  // with no scripted answer throws std::logic_error.
  void ScriptMessageBoxAnswer(int answer);
  std::size_t unused_menu_choices() const { return menu_script_.size(); }
  std::size_t unused_message_box_answers() const { return box_script_.size(); }

  // --- Records ---------------------------------------------------------------------
  const std::vector<PopupRecord>& popups() const { return popups_; }
  const std::vector<MessageBoxRecord>& message_boxes() const { return message_boxes_; }
  const std::vector<TrayIcon>& tray_icons() const { return tray_icons_; }
  const TrayIcon* FindTrayIcon(WindowHandle window) const;  // null when none
  const std::vector<SpeechRecord>& speech_log() const { return speech_log_; }
  // The bytes of every clip the program played, in order (an empty one included).
  const std::vector<std::string>& clips_played() const { return clips_played_; }
  const std::vector<Hotkey>& hotkeys() const { return hotkeys_; }
  const Hotkey* FindHotkey(unsigned modifiers, unsigned virtual_key) const;  // null when free

  // --- Windows -------------------------------------------------------------------------
  const Window& window(WindowHandle handle) const;  // also a destroyed one; unknown throws
  bool IsWindow(WindowHandle handle) const;          // exists and not destroyed
  // The first live window with this design name (of any process), 0 when none.
  WindowHandle FindWindow(std::string_view design_name) const;
  std::vector<WindowHandle> Windows() const;  // live windows in creation order
  WindowHandle foreground() const { return foreground_; }
  void SetForeground(WindowHandle window);  // the user activates the window
  Application& CreateApplication(std::string name);  // its window becomes the foreground
  // Threads: each process has one, each application its own. 0 for no window.
  ThreadId ThreadOf(WindowHandle window) const;
  static ThreadId ProcessThread(int process);
  // Whether two threads share their input state (AttachThreadInput).
  bool InputAttached(ThreadId a, ThreadId b) const;

  // --- Kernel objects --------------------------------------------------------------------
  bool NamedEventExists(std::string_view name) const;

  // --- Screen and speech settings ------------------------------------------------------------
  void SetScreenSize(int width, int height);
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  // The first voice is the engine's default voice.
  void SetInstalledVoices(std::vector<std::string> names);
  const std::vector<std::string>& installed_voices() const { return voices_; }
  void SetSpeechEngineAvailable(bool available);  // false: CreateVoice gives null

  // --- Files -------------------------------------------------------------------------------
  // The program directory as a host path (POSIX, UTF-8).
  const std::string& program_directory() const { return directory_; }
  // A GBK path of the system ("\" or "/" separators) as a host path.
  std::string HostPath(std::string_view path) const;
  // Files of the program directory by GBK name, for setting up and checking.
  std::string ProgramFilePath(std::string_view name) const;  // GBK path, as the system builds it
  bool ProgramFileExists(std::string_view name) const;
  std::string ReadProgramFile(std::string_view name) const;  // throws std::logic_error when missing
  void WriteProgramFile(std::string_view name, std::string_view content);
  // The hidden attribute of a file (GBK path of the system): set by SetFileHidden,
  // kept by writes, gone with the file.
  bool IsFileHidden(std::string_view path) const;
  // While set, every write of the program fails as in a read-only directory.
  void SetWritesFail(bool fail) { writes_fail_ = fail; }
  // --- Programs --------------------------------------------------------------------------
  // The program files that RunProgram started, as given, in order.
  const std::vector<std::string>& started_programs() const { return started_programs_; }

 private:
  friend class SimPlatform;
  friend class SimVoice;

  struct Message {
    enum class Kind { Event, WindowMessage, DragMove, UserMove };
    Kind kind = Kind::Event;
    WindowHandle window = 0;
    std::string control;  // target control, "" for the window itself
    Event event;
    unsigned message = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
    int dx = 0, dy = 0;  // DragMove: the distance; UserMove: the new left and top
    bool set_mouse = false;  // move the mouse onto the control first
  };

  // Core (desktop.cpp).
  Window& LiveWindow(WindowHandle handle);
  const Window& LiveWindow(WindowHandle handle) const;
  void Post(Message message);
  // Takes the first queued message of the process (any process when 0).
  bool TakeMessage(int process, Message& message);
  void Dispatch(const Message& message);
  void Deliver(const Message& message);
  void EndProcess(SimPlatform& process, int code);
  void DestroyWindowState(Window& window);
  void Activate(WindowHandle handle);
  void ForgetActivation(WindowHandle handle);

  // Windows (windows.cpp).
  void QueueMouse(WindowHandle window, std::string_view control, EventKind kind);
  const Window& UserTarget(WindowHandle window, std::string_view control) const;
  void PutMouseOn(const Window& window, std::string_view control);
  void DeliverDragMove(Window& window, const Message& message);
  void MoveWindowTo(Window& window, Rect place);

  // Keyboard (keyboard.cpp).
  void KeyTransition(unsigned virtual_key, bool down, bool check_hotkeys);
  unsigned HeldModifiers() const;
  void PostHotkey(const Hotkey& hotkey);
  void SendToFocus(unsigned message, unsigned value);
  void DeliverKeyMessage(Window& window, const Message& message);

  // Typing and key state of a process (typing.cpp).
  void NoteProgramKeyRead(unsigned virtual_key);
  WindowHandle FocusHandle(const Window& window);

  std::string directory_;
  std::vector<std::unique_ptr<SimPlatform>> processes_;
  int running_process_ = 0;  // whose code runs now (0: the test's own)

  std::map<WindowHandle, std::unique_ptr<Window>> windows_;
  WindowHandle next_window_ = 0x10010;
  std::vector<std::unique_ptr<Application>> applications_;
  WindowHandle foreground_ = 0;
  std::vector<WindowHandle> activation_order_;  // most recent last

  std::deque<Message> queue_;

  std::vector<Hotkey> hotkeys_;
  std::array<bool, 256> key_down_{};
  std::array<bool, 256> key_toggled_{};
  std::array<bool, 256> key_pressed_since_read_{};
  std::array<int, 256> release_after_reads_{};  // 0: no release scheduled
  std::array<int, 256> held_key_reads_{};       // reads of a held key with no release to come
  std::set<std::pair<ThreadId, ThreadId>> attached_inputs_;  // (smaller, larger) thread id
  // Handles of focused controls of the processes' windows: handle -> (window, control).
  std::map<WindowHandle, std::pair<WindowHandle, std::string>> control_handles_;
  int mouse_x_ = 0, mouse_y_ = 0;

  std::deque<std::string> menu_script_;
  std::deque<int> box_script_;
  std::vector<PopupRecord> popups_;
  std::vector<MessageBoxRecord> message_boxes_;
  std::vector<TrayIcon> tray_icons_;

  std::map<std::string, int> named_events_;  // name -> open handles
  KernelHandle next_kernel_handle_ = 0x40;

  int screen_width_ = 1920, screen_height_ = 1080;
  std::vector<std::string> voices_{"Microsoft Simplified Chinese", "Microsoft Sam"};
  bool speech_engine_ = true;
  int voices_created_ = 0;
  std::vector<SpeechRecord> speech_log_;
  std::set<std::string> hidden_files_;  // host paths
  bool writes_fail_ = false;
  std::vector<std::string> started_programs_;
  std::vector<std::string> clips_played_;
};

}  // namespace ime::sim

#include "platform/sim/sim_platform.h"
