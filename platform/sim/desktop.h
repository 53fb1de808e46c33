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
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/models.h"
#include "platform/sim/perceived.h"
#include "platform/sim/sockets.h"

namespace ime::sim {

class SimPlatform;

// The account a process runs as unless a test says otherwise (SimPlatform::RunAs).
inline constexpr const char kFirstAccount[] = "user";

// Thrown by SimPlatform::ExitProcess after the process has ended; caught by the
// loop that ran the process's handler and by Desktop::RunInProcess.
struct ProcessExited {
  int code = 0;
  int process = 0;  // SimPlatform::id() of the process that ended
};

class Desktop {
 public:
  Desktop() = default;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // --- Its parts ---------------------------------------------------------------
  WindowModel& windows() { return windows_; }
  const WindowModel& windows() const { return windows_; }
  KeyboardModel& keyboard() { return keyboard_; }
  const KeyboardModel& keyboard() const { return keyboard_; }
  KernelObjects& kernel() { return kernel_; }
  const KernelObjects& kernel() const { return kernel_; }
  Tray& tray() { return tray_; }
  const Tray& tray() const { return tray_; }
  SpeechModel& speech() { return speech_; }
  const SpeechModel& speech() const { return speech_; }
  FileSystem& files() { return files_; }
  const FileSystem& files() const { return files_; }
  ModalAnswers& answers() { return answers_; }
  const ModalAnswers& answers() const { return answers_; }
  SocketModel& sockets() { return sockets_; }
  const SocketModel& sockets() const { return sockets_; }

  // --- Processes -------------------------------------------------------------
  // A new running copy of the program; the desktop owns it.
  SimPlatform& NewProcess();
  // A new process whose platform is P, a SimPlatform of the test's own that
  // acts at some call; P is made from the desktop and the process id.
  template <class P>
  P& NewProcessAs() {
    auto process = std::make_unique<P>(*this, static_cast<int>(processes_.size()) + 1);
    P& made = *process;
    processes_.push_back(std::move(process));
    return made;
  }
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
  // Network traffic comes when it comes: runs the loop, waiting for sockets
  // between rounds, until `done` holds (true) or `timeout_ms` have passed
  // (false). A guard against waiting for ever, never a measure of time.
  bool RunUntil(const std::function<bool()>& done, int timeout_ms = 5000);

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
  // `key_data` is what the key's messages carry in lparam: its scan code in bits
  // 16 to 23 and the extended flag in bit 24 (KeyData).
  void HoldKey(unsigned virtual_key, std::intptr_t key_data = 0);
  void ReleaseKey(unsigned virtual_key, std::intptr_t key_data = 0);
  bool IsKeyDown(unsigned virtual_key) const { return keyboard_.IsDown(virtual_key); }
  bool CapsLockOn() const { return keyboard_.IsToggled(kVkCapital); }
  void SetCapsLock(bool on) { keyboard_.SetToggled(kVkCapital, on); }  // without a key press
  // GetAsyncKeyState: 0x8000 while down, | 1 when pressed since the last call
  // (the call clears that bit). GetKeyState: 0x8000 while down, | 1 toggled on.
  int AsyncKeyState(unsigned virtual_key);
  int KeyState(unsigned virtual_key) const;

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
  // handled, the window moves by (dx, dy) and gets Moved; either way the
  // control gets LeftUp when the button comes up, as on Windows.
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
  void ScriptMenuChoice(std::string item) { answers_.ScriptMenuChoice(std::move(item)); }
  // The next message box is answered with kIdOk, kIdYes or kIdNo. A message box
  // with no scripted answer throws std::logic_error.
  void ScriptMessageBoxAnswer(int answer) { answers_.ScriptMessageBoxAnswer(answer); }
  // The user's next step while a modal window of a process is open: whenever
  // that window's loop has nothing left to handle, it runs the next step (keys,
  // clicks, a close request, checks of the test). A modal window with no step
  // left throws std::logic_error, so a test never hangs.
  void ScriptModalStep(std::function<void()> step) { answers_.ScriptModalStep(std::move(step)); }
  std::size_t unused_modal_steps() const { return answers_.unused_modal_steps(); }
  std::size_t unused_menu_choices() const { return answers_.unused_menu_choices(); }
  std::size_t unused_message_box_answers() const { return answers_.unused_message_box_answers(); }

  // --- Records ---------------------------------------------------------------------
  const std::vector<PopupRecord>& popups() const { return answers_.popups(); }
  const std::vector<MessageBoxRecord>& message_boxes() const { return answers_.message_boxes(); }
  const std::vector<TrayIcon>& tray_icons() const { return tray_.icons(); }
  const TrayIcon* FindTrayIcon(WindowHandle window) const { return tray_.Find(window); }
  const std::vector<SpeechRecord>& speech_log() const { return speech_.log(); }
  // What the user perceived of every program, in order (platform/sim/perceived.h).
  const std::vector<Perceived>& perceived() const { return perceived_; }
  void ClearPerceived() { perceived_.clear(); }
  const std::vector<Hotkey>& hotkeys() const { return keyboard_.hotkeys(); }
  const Hotkey* FindHotkey(unsigned modifiers, unsigned virtual_key) const {
    return keyboard_.FindHotkey(modifiers, virtual_key);
  }

  // --- Windows -------------------------------------------------------------------------
  const Window& window(WindowHandle handle) const { return windows_.Get(handle); }
  bool IsWindow(WindowHandle handle) const { return windows_.IsLive(handle); }
  // The first live window with this design name (of any process), 0 when none.
  WindowHandle FindWindow(std::string_view design_name) const { return windows_.Find(design_name); }
  std::vector<WindowHandle> Windows() const { return windows_.LiveHandles(); }
  WindowHandle foreground() const { return windows_.foreground(); }
  void SetForeground(WindowHandle window);  // the user activates the window
  Application& CreateApplication(std::string name) { return windows_.AddApplication(std::move(name)); }
  // Another application whose window is a Unicode window (as most are today).
  Application& CreateUnicodeApplication(std::string name) {
    Application& application = windows_.AddApplication(std::move(name));
    application.SetUnicode();
    return application;
  }

  // --- Start with the system and web pages ------------------------------------------------
  // The accounts the programs run as: each process runs as one
  // (SimPlatform::RunAs), the first account unless a test says otherwise; all
  // of them share the program directory and its files.
  // The auto-run entries that exist now: name -> command line and scope. Each
  // account has entries of its own, as each Windows user has.
  struct AutoRunEntry {
    std::string command_line;
    int scope = 0;
    bool operator==(const AutoRunEntry&) const = default;
  };
  using AutoRunEntries = std::map<std::string, AutoRunEntry>;
  const AutoRunEntries& auto_run_entries(const std::string& account = kFirstAccount) const;
  // Every call the programs made on the entries, in order: "add NAME",
  // "remove NAME" or "has NAME".
  const std::vector<std::string>& auto_run_calls() const { return auto_run_calls_; }
  // The user (or another program) removes an entry by other means.
  void RemoveAutoRunEntryByOtherMeans(std::string_view name, const std::string& account = kFirstAccount) {
    auto_run_entries_[account].erase(std::string(name));
  }
  // From now on the system refuses (true) or allows again (false) every change
  // of the entries, as Windows does when a policy forbids it or the Task
  // Scheduler's service is not running: an addition, and the removal of an entry
  // that is there, fail and change nothing.
  void RefuseAutoRunChanges(bool refuse) { auto_run_refused_ = refuse; }
  // The calls of the programs on the entries of an account; false when the
  // change was refused.
  bool NoteAutoRunAdded(const std::string& account, std::string_view name, std::string_view command_line, int scope);
  bool NoteAutoRunRemoved(const std::string& account, std::string_view name);
  bool NoteAutoRunAsked(const std::string& account, std::string_view name);
  // The web pages opened in the default browser, in order.
  const std::vector<std::string>& web_pages_opened() const { return web_pages_opened_; }
  void NoteWebPageOpened(std::string_view address) { web_pages_opened_.emplace_back(address); }
  // The file name of the program that the processes run, in the program directory.
  static constexpr const char kProgramFileName[] = "Sorvane.exe";

  // --- Kernel objects --------------------------------------------------------------------
  bool NamedEventExists(std::string_view name) const { return kernel_.Exists(name); }

  // --- Screen and speech settings ------------------------------------------------------------
  void SetScreenSize(int width, int height);
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  void SetInstalledVoices(std::vector<std::string> names) { speech_.SetInstalledVoices(std::move(names)); }
  void SetVoiceLanguage(std::string name, std::string languages) {
    speech_.SetVoiceLanguage(std::move(name), std::move(languages));
  }
  const std::vector<std::string>& installed_voices() const { return speech_.installed_voices(); }
  void SetSpeechEngineAvailable(bool available) { speech_.SetEngineAvailable(available); }

  // --- Files -------------------------------------------------------------------------------
  const std::string& program_directory() const { return files_.program_directory(); }
  std::string HostPath(std::string_view path) const { return files_.HostPath(path); }
  std::string ProgramFilePath(std::string_view name) const { return files_.ProgramFilePath(name); }
  bool ProgramFileExists(std::string_view name) const { return files_.ProgramFileExists(name); }
  std::string ReadProgramFile(std::string_view name) const { return files_.ReadProgramFile(name); }
  void WriteProgramFile(std::string_view name, std::string_view content) { files_.WriteProgramFile(name, content); }
  bool IsFileHidden(std::string_view path) const { return files_.IsHidden(path); }
  void SetWritesFail(bool fail) { files_.SetWritesFail(fail); }
  void FailNextWriteAfter(std::size_t bytes) { files_.FailNextWriteAfter(bytes); }
  // Reads of the file at `path` fail while it exists (FileSystem::SetReadFails).
  void SetReadFails(std::string_view path, bool fail) { files_.SetReadFails(path, fail); }
  // The documents that OpenDocument opened, as given, in order.
  const std::vector<std::string>& opened_documents() const { return opened_documents_; }
  void NoteDocumentOpened(std::string_view path) { opened_documents_.emplace_back(path); }

  // --- Programs, clips and typing ----------------------------------------------------------
  // The program files that RunProgram started, as given, in order.
  const std::vector<std::string>& started_programs() const { return started_programs_; }
  // The bytes of every clip the program played, in order (an empty one included).
  const std::vector<std::string>& clips_played() const { return clips_played_; }
  // Threads: each process has one, each application its own. 0 for no window.
  ThreadId ThreadOf(WindowHandle window) const;
  static ThreadId ProcessThread(int process);
  // Whether two threads share their input state (AttachThreadInput).
  bool InputAttached(ThreadId a, ThreadId b) const;
  // The user lets a held key go once the program has read its state `reads` more
  // times with GetAsyncKeyState: a key held while the program waits for it to go
  // up. The program reading a held key again and again with no such release to
  // come is an error (std::logic_error), so a test never hangs.
  void ReleaseKeyAfterReads(unsigned virtual_key, int reads);

  // --- What the processes' calls do to the desktop -------------------------------------------
  // Runs the loop as code of `caller` (0: the test): takes the queued messages
  // of `process` (every process when 0) in order and handles them until none
  // is left or `stop` says so.
  void RunLoop(int caller, int process, const std::function<bool()>& stop);
  // Moves (and sizes) the window; a change of position reports Moved at once.
  void MoveWindow(Window& window, Rect place);
  void DestroyWindow(Window& window);
  void DestroyWindowsOf(int process);
  // The mouse moves to the centre of the control ("" the window).
  void PutMouseOn(const Window& window, std::string_view control);
  // A pop-up menu has opened and holds the mouse: button releases that wait in
  // the queue reach the menu, not the windows they were over.
  void MenuTakesTheMouse();
  void NoteProgramStarted(std::string_view path) { started_programs_.emplace_back(path); }
  void NoteClipPlayed(std::string_view clip) { clips_played_.emplace_back(clip); }
  // A program did something the user perceives (perceived.cpp): appended to
  // perceived(), characters typed right after others into one window joined.
  void NotePerceived(Perceived entry);
  // Typing (typing.cpp): a program read a key's state; the handle of a window's
  // focused control (made on first use); which window and control a handle
  // names; joining and parting two threads' input state; a message posted to a
  // window or a control.
  void NoteProgramKeyRead(unsigned virtual_key);
  WindowHandle FocusHandle(const Window& window);
  bool ControlOfHandle(WindowHandle handle, WindowHandle& window, std::string& control) const;
  bool AttachInputs(ThreadId a, ThreadId b, bool attach);
  // A message posted (PostMessageA, or PostMessageW when `wide`) to a window or
  // a control: it waits in the queue of the window's thread. False, and nothing
  // is queued, when that queue already holds kPostedMessageLimit posted messages.
  bool PostWindowMessage(WindowHandle window, std::string control, unsigned message, std::uintptr_t wparam,
                         std::intptr_t lparam, bool wide = false);
  // The most posted messages that wait in one thread's queue, as on Windows:
  // a post beyond them fails until the thread takes some.
  static constexpr std::size_t kPostedMessageLimit = 10000;
  // The posted messages that wait in the queue of a thread now.
  std::size_t PostedMessagesWaiting(ThreadId thread) const;

 private:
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
    bool wide = false;       // WindowMessage: posted with PostMessageW
    ThreadId posted_to = 0;  // WindowMessage: posted, in this thread's queue (0: input, not posted)
  };

  // Core (desktop.cpp). A message for another application's window waits in
  // the applications' queue: they run on threads of their own and keep up,
  // taking what waits for them before the programs' next message, in whatever
  // loop runs.
  void Post(Message message);
  void Forget(const Message& message);  // a message leaves the queue
  // One round of the sockets (sockets.cpp): their events go into the queue.
  // False when there was none.
  bool PollSockets(int timeout_ms);
  // Takes the first queued message of the process (any process when 0).
  bool TakeMessage(int process, Message& message);
  void Dispatch(const Message& message);
  void Deliver(const Message& message);

  // Windows (windows.cpp).
  void QueueMouse(WindowHandle window, std::string_view control, EventKind kind);
  const Window& UserTarget(WindowHandle window, std::string_view control) const;
  void DeliverDragMove(Window& window, const Message& message);

  // Keyboard (keyboard.cpp).
  void KeyTransition(unsigned virtual_key, bool down, bool check_hotkeys, std::intptr_t key_data = 0);
  void PostHotkey(const Hotkey& hotkey);
  void SendToFocus(unsigned message, unsigned value, std::intptr_t key_data = 0);
  void DeliverKeyMessage(Window& window, const Message& message);
  // Typing (typing.cpp): a posted message reaches a window or a control; a
  // key or character message reaches a Unicode window.
  void DeliverWindowMessage(Window& window, const Message& message);
  void DeliverToUnicodeWindow(Application& application, const Message& message);
  // Tab in a dialog: the focus goes to the next visible edit box, button or slider.
  void MoveFocusOn(Window& window);
  // A slider with the focus moves by the arrow keys, Page Up and Down, Home and End.
  void MoveSliderByKey(Window& window, Control& slider, unsigned virtual_key);

  FileSystem files_;
  WindowModel windows_;
  KeyboardModel keyboard_;
  KernelObjects kernel_;
  Tray tray_;
  SpeechModel speech_;
  ModalAnswers answers_;
  SocketModel sockets_;

  std::vector<std::unique_ptr<SimPlatform>> processes_;
  int running_process_ = 0;  // whose code runs now (0: the test's own)
  std::deque<Message> queue_;
  std::deque<Message> application_queue_;
  std::map<ThreadId, std::size_t> posted_waiting_;  // posted messages in each thread's queue
  int mouse_x_ = 0, mouse_y_ = 0;
  int screen_width_ = 1920, screen_height_ = 1080;
  std::vector<std::string> started_programs_;
  std::vector<std::string> opened_documents_;
  std::vector<std::string> clips_played_;
  std::map<std::string, AutoRunEntries> auto_run_entries_;  // account -> its entries
  bool auto_run_refused_ = false;
  std::vector<std::string> auto_run_calls_;
  std::vector<std::string> web_pages_opened_;
  std::vector<Perceived> perceived_;
  std::array<int, 256> release_after_reads_{};  // 0: no release scheduled
  std::array<int, 256> held_key_reads_{};       // reads of a held key with no release to come
  std::set<std::pair<ThreadId, ThreadId>> attached_inputs_;  // (smaller, larger) thread id
  // Handles of focused controls of the processes' windows: handle -> (window, control).
  std::map<WindowHandle, std::pair<WindowHandle, std::string>> control_handles_;
  WindowHandle next_control_handle_ = 0x7F0010;
};

}  // namespace ime::sim

#include "platform/sim/sim_platform.h"
