// The parts of the simulated desktop, each the owner of one kind of state:
// the windows, the keyboard, the kernel objects, the tray, speech, the files,
// and the user's scripted answers to modal menus and boxes. The Desktop owns
// one of each and ties them together (routing keys, running the queue); a
// process (SimPlatform) works on them through their public operations.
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

// ---------------------------------------------------------------------------
// Windows as the desktop keeps them.

struct Control {
  ControlDesign design;  // as designed; design.caption is the caption at creation
  std::string caption;   // current caption (an edit box: its text)
  std::uint32_t text_colour = kNoColour;
  bool visible = true;
  std::string held_lead_byte;  // edit box: a DBCS lead byte waiting for its trail byte
  int selection_start = 0;     // edit box: the caret, in bytes
  int slider_position = 0;     // slider: its position
};

// Push buttons, edit boxes and sliders take the keyboard focus (Tab steps
// through them in creation order); a hidden one does not.
inline bool TakesFocus(const Control& control) {
  const ControlKind kind = control.design.kind;
  return control.visible && (kind == ControlKind::Button || kind == ControlKind::Edit || kind == ControlKind::Slider);
}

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
  int disabled = 0;             // modal windows open over it: it takes no mouse input
};

// What the keyboard's messages of a key carry in lparam: the scan code in bits
// 16 to 23 and, for an extended key, bit 24, as keybd_event gave them. (Windows
// adds the repeat count and the transition bits; they stay 0 here, and the
// user's own keys on this desktop carry no scan code.)
constexpr std::intptr_t KeyData(unsigned scan_code, bool extended) {
  return static_cast<std::intptr_t>((scan_code & 0xFF) << 16 | (extended ? 1u << 24 : 0u));
}

// Another application: one window whose focused control records every key and
// character message it receives.
struct AppInput {
  enum class Kind { KeyDown, KeyUp, Char };
  Kind kind = Kind::Char;
  unsigned value = 0;  // virtual key, or the character byte
  std::intptr_t lparam = 0;  // as the message carried it (the keyboard's messages: KeyData)
  bool operator==(const AppInput&) const = default;
};

class Application {
 public:
  Application(std::string name, WindowHandle window) : name_(std::move(name)), window_(window) {}
  const std::string& name() const { return name_; }
  WindowHandle window() const { return window_; }
  const std::string& typed() const { return typed_; }  // every WM_CHAR byte, in order
  // A Unicode window (IsWindowUnicode) records characters as UTF-16 units, in
  // unicode_typed() and in its log; typed() stays empty. An ANSI window is the default.
  bool unicode() const { return unicode_; }
  void SetUnicode() { unicode_ = true; }
  const std::u16string& unicode_typed() const { return unicode_typed_; }
  // A Unicode window: the lead byte of a PostMessageA character waiting for the next byte.
  std::string& held_lead_byte() { return held_lead_byte_; }
  std::vector<unsigned> key_downs() const;             // virtual keys of WM_KEYDOWN, in order
  const std::vector<AppInput>& log() const { return log_; }
  void ClearLog();
  void Record(AppInput input);

 private:
  std::string name_;
  WindowHandle window_;
  std::string typed_;
  std::vector<AppInput> log_;
  bool unicode_ = false;
  std::u16string unicode_typed_;
  std::string held_lead_byte_;
};

// Every window of the desktop (a destroyed one stays known), the other
// applications, and which window is active.
class WindowModel {
 public:
  // Takes a new window; gives it its handle.
  Window& Add(std::unique_ptr<Window> window);
  Application& AddApplication(std::string name);  // its window becomes the foreground
  // An application's number, from 1 in the order they were made; 0 for none of them.
  int ApplicationNumber(const Application* application) const;

  const Window& Get(WindowHandle handle) const;  // also a destroyed one; unknown throws
  Window& Live(WindowHandle handle);              // gone or unknown throws
  const Window& Live(WindowHandle handle) const;
  bool IsLive(WindowHandle handle) const;
  // The first live window with this design name, of `process` (any when -1); 0 when none.
  WindowHandle Find(std::string_view design_name, int process = -1) const;
  std::vector<WindowHandle> LiveHandles(int process = -1) const;  // creation order

  WindowHandle foreground() const { return foreground_; }
  void Activate(WindowHandle handle);
  // The window can no longer be active: the most recent visible one before it takes over.
  void Deactivate(WindowHandle handle);

 private:
  std::map<WindowHandle, std::unique_ptr<Window>> windows_;
  WindowHandle next_handle_ = 0x10010;
  std::vector<std::unique_ptr<Application>> applications_;
  WindowHandle foreground_ = 0;
  std::vector<WindowHandle> activation_order_;  // most recent last
};

// ---------------------------------------------------------------------------
// The keyboard: the physical keys and the system hotkeys.

struct Hotkey {
  WindowHandle window = 0;
  int process = 0;
  int id = 0;
  unsigned modifiers = 0;
  unsigned virtual_key = 0;
};

class KeyboardModel {
 public:
  // A key goes down: toggles a toggle key, sets the "pressed since read" bit.
  void Down(unsigned virtual_key);
  void Up(unsigned virtual_key);
  bool IsDown(unsigned virtual_key) const { return virtual_key < 256 && down_[virtual_key]; }
  bool IsToggled(unsigned virtual_key) const { return virtual_key < 256 && toggled_[virtual_key]; }
  void SetToggled(unsigned virtual_key, bool on) { toggled_.at(virtual_key) = on; }
  unsigned HeldModifiers() const;  // kModShift etc. of the modifier keys down
  // GetAsyncKeyState (clears the "pressed since read" bit) and GetKeyState.
  int AsyncState(unsigned virtual_key);
  int State(unsigned virtual_key) const;

  const std::vector<Hotkey>& hotkeys() const { return hotkeys_; }
  const Hotkey* FindHotkey(unsigned modifiers, unsigned virtual_key) const;  // null when free
  bool Register(Hotkey hotkey);  // RegisterHotKey's rules
  bool Unregister(WindowHandle window, int id);
  void DropWindow(WindowHandle window);  // the window is gone with its hotkeys

 private:
  std::array<bool, 256> down_{};
  std::array<bool, 256> toggled_{};
  std::array<bool, 256> pressed_since_read_{};
  std::vector<Hotkey> hotkeys_;
};

// ---------------------------------------------------------------------------
// Named kernel events. A name lives while any handle to it is open; names are
// case-sensitive, as Windows' object names are.
class KernelObjects {
 public:
  KernelHandle Open(std::string_view name);    // 0 when no event has the name
  KernelHandle Create(std::string_view name);  // "" makes an unnamed one
  void Close(std::string_view name);           // a handle to the named event ("" nothing)
  bool Exists(std::string_view name) const { return named_events_.contains(std::string(name)); }

 private:
  KernelHandle NextHandle();
  std::map<std::string, int> named_events_;  // name -> open handles
  KernelHandle next_handle_ = 0x40;
};

// ---------------------------------------------------------------------------
// The notification area.

struct TrayIcon {
  WindowHandle window = 0;
  int process = 0;
  std::string ico;  // the ICO file bytes
  std::string tip;
  // The window is gone (destroyed, or its process ended) and the icon was not
  // removed: a ghost icon that Windows clears only when the mouse passes over it.
  bool orphaned = false;
};

class Tray {
 public:
  // Adds the window's icon or replaces its picture and tip; checks the ICO file and the tip.
  void Set(WindowHandle window, int process, std::string_view ico_file, std::string_view tip);
  void Remove(WindowHandle window);
  void Orphan(WindowHandle window);
  const TrayIcon* Find(WindowHandle window) const;  // also an orphaned one; null when none
  const std::vector<TrayIcon>& icons() const { return icons_; }

 private:
  std::vector<TrayIcon> icons_;
};

// ---------------------------------------------------------------------------
// Speech: the installed voices and the log of every request.

enum class SpeechAction { SelectVoice, SetRate, SetVolume, Speak, SelectVoiceOfLanguage };

struct SpeechRecord {
  int voice = 0;  // which voice object (numbered from 1 in creation order)
  SpeechAction action = SpeechAction::Speak;
  std::string text;      // SelectVoice: the name asked for; Speak: the text; SelectVoiceOfLanguage: the language
  int value = 0;         // SetRate, SetVolume: the value asked for
  bool accepted = true;  // false: unknown voice or value out of range; nothing changed
  // The voice object's state after the call.
  std::string voice_name;
  int rate = 0;
  int volume = 100;
};

class SpeechModel {
 public:
  // The first voice is the engine's default voice.
  void SetInstalledVoices(std::vector<std::string> names) { voices_ = std::move(names); }
  const std::vector<std::string>& installed_voices() const { return voices_; }
  // The installed voice of this name (SAPI compares token names without
  // regard to ASCII case); "" when none.
  std::string FindVoice(std::string_view name) const;
  // A voice's SAPI "Language" attribute: hexadecimal language ids separated by
  // ";" ("804", "409;9"). The two voices installed at first have 804 and 409.
  void SetVoiceLanguage(std::string name, std::string languages) { languages_[std::move(name)] = std::move(languages); }
  // The first installed voice whose attribute lists the language; "" when none.
  std::string FindVoiceOfLanguage(std::string_view language) const;
  void SetEngineAvailable(bool available) { engine_ = available; }
  bool engine_available() const { return engine_; }
  int NewVoiceNumber() { return ++voices_created_; }
  void Record(SpeechRecord record) { log_.push_back(std::move(record)); }
  const std::vector<SpeechRecord>& log() const { return log_; }

 private:
  std::vector<std::string> voices_{"Microsoft Simplified Chinese", "Microsoft Sam"};
  std::map<std::string, std::string> languages_{{"Microsoft Simplified Chinese", "804"}, {"Microsoft Sam", "409"}};
  bool engine_ = true;
  int voices_created_ = 0;
  std::vector<SpeechRecord> log_;
};

// ---------------------------------------------------------------------------
// Files: real files under a fresh program directory. The system's paths are
// GBK texts with "\" separators; the host's are UTF-8 with "/".
class FileSystem {
 public:
  FileSystem();   // makes a fresh program directory under /tmp
  ~FileSystem();  // removes it
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  const std::string& program_directory() const { return directory_; }  // host path
  // A GBK path of the system ("\" or "/" separators) as a host path.
  std::string HostPath(std::string_view path) const;
  std::string ProgramFilePath(std::string_view name) const;  // GBK path, as the system builds it
  bool ProgramFileExists(std::string_view name) const;
  std::string ReadProgramFile(std::string_view name) const;  // throws std::logic_error when missing
  void WriteProgramFile(std::string_view name, std::string_view content);

  // The hidden attribute of a file (a GBK path of the system): set by Hide, kept
  // by writes, gone with the file. Hide is false when there is no such file.
  bool IsHidden(std::string_view path) const;
  bool Hide(std::string_view path);
  // While set, every write of the programs fails as in a read-only directory.
  void SetWritesFail(bool fail) { writes_fail_ = fail; }
  bool writes_fail() const { return writes_fail_; }
  // The next write of a program puts only this many bytes into its file and
  // then fails, as when the disk fills or the machine stops half way.
  void FailNextWriteAfter(std::size_t bytes) { fail_after_ = static_cast<long long>(bytes); }
  // A write of a program to a host path, with the failures above.
  bool ProgramWrite(const std::string& host_path, std::string_view content);
  // While set for a path (a GBK path of the system), the programs' reads of the
  // file there fail as long as it exists, as when its access list denies
  // reading: it still exists, a read or a copy from it is Unreadable, writes
  // go through.
  void SetReadFails(std::string_view path, bool fail);
  // A read of a program from a host path, with the failure above.
  FileRead ProgramRead(const std::string& host_path, std::string& content) const;

 private:
  std::string directory_;
  std::set<std::string> hidden_;      // host paths
  std::set<std::string> unreadable_;  // host paths
  bool writes_fail_ = false;
  long long fail_after_ = -1;  // -1: the next write goes through
};

// ---------------------------------------------------------------------------
// Modal menus and message boxes: what the user will answer, and what was asked.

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

class ModalAnswers {
 public:
  void ScriptMenuChoice(std::string item) { menu_script_.push_back(std::move(item)); }
  void ScriptMessageBoxAnswer(int answer) { box_script_.push_back(answer); }
  void ScriptModalStep(std::function<void()> step) { modal_steps_.push_back(std::move(step)); }
  // The next step of the user in a modal window; false when none is left.
  bool TakeModalStep(std::function<void()>& step);
  std::size_t unused_modal_steps() const { return modal_steps_.size(); }
  // The next scripted menu choice, "" when none is left.
  std::string TakeMenuChoice();
  // The next scripted answer; false when none is left.
  bool TakeMessageBoxAnswer(int& answer);
  std::size_t unused_menu_choices() const { return menu_script_.size(); }
  std::size_t unused_message_box_answers() const { return box_script_.size(); }

  std::vector<PopupRecord>& popups() { return popups_; }
  const std::vector<PopupRecord>& popups() const { return popups_; }
  std::vector<MessageBoxRecord>& message_boxes() { return message_boxes_; }
  const std::vector<MessageBoxRecord>& message_boxes() const { return message_boxes_; }

 private:
  std::deque<std::string> menu_script_;
  std::deque<int> box_script_;
  std::deque<std::function<void()>> modal_steps_;
  std::vector<PopupRecord> popups_;
  std::vector<MessageBoxRecord> message_boxes_;
};

}  // namespace ime::sim
