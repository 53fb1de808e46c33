// One process of the simulated desktop: the platform that one running copy of
// the program sees. Made by Desktop::NewProcess; include platform/sim/desktop.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace ime::sim {

// Only references to Desktop and Window appear in this header, so forward declarations are enough
// here.
class Desktop;
struct Window;

// Tests may derive from it to act at a step of the program (Desktop::NewProcessAs).
class SimPlatform : public Platform {
 public:
  // The process keeps a reference to the Desktop, so the Desktop must outlive every SimPlatform it
  // makes.
  SimPlatform(Desktop& desktop, int id);

  // --- What a test reads ------------------------------------------------------
  Desktop& desktop() { return desktop_; }
  // The number the process was made with; it is stored unchanged.
  int id() const { return id_; }
  // False from construction; tests read it to see whether the program ended.
  bool exited() const { return exited_; }
  // Meaningful only once exited() is true; it starts at 0.
  int exit_code() const { return exit_code_; }
  bool themed_controls() const { return themed_controls_; }
  // The account the process runs as (kFirstAccount unless set before
  // the program starts): whose auto-run entries it sees and changes.
  const std::string& account() const { return account_; }
  // Replaces the account outright; it has an effect only if it is called before the program first
  // asks for auto-run entries.
  void RunAs(std::string account) { account_ = std::move(account); }
  // Counts the entries of kernel_handles_, so a test can check that each handle the program opened
  // was closed again.
  std::size_t open_kernel_handles() const { return kernel_handles_.size(); }
  // The first live window of this process with the design name, 0 when none.
  WindowHandle FindWindow(std::string_view design_name) const;
  // PostQuitMessage: RunMessageLoop returns once it sees it.
  void PostQuit() { quit_posted_ = true; }

  // --- Platform ------------------------------------------------------------------
  WindowHandle CreateDesignedWindow(const WindowDesign& design, EventHandler handler) override;
  void DestroyWindow(WindowHandle window) override;
  void SetWindowVisible(WindowHandle window, bool visible) override;
  bool IsWindowVisible(WindowHandle window) override;
  Rect GetWindowRect(WindowHandle window) override;
  void MoveWindow(WindowHandle window, Rect place) override;

  // Controls are named by strings within one window handle, not by handles of their own.
  void SetCaption(WindowHandle window, std::string_view control, std::string_view text) override;
  std::string GetCaption(WindowHandle window, std::string_view control) override;
  void SetTextColour(WindowHandle window, std::string_view control, std::uint32_t colour) override;
  std::uint32_t GetTextColour(WindowHandle window, std::string_view control) override;
  void SetControlVisible(WindowHandle window, std::string_view control, bool visible) override;
  bool IsControlVisible(WindowHandle window, std::string_view control) override;
  Rect GetControlRect(WindowHandle window, std::string_view control) override;
  int TextWidth(WindowHandle window, std::string_view canvas, std::string_view text) override;
  void SetDragAnywhere(WindowHandle window, bool on) override;
  bool GetDragAnywhere(WindowHandle window) override;
  void SetSliderPosition(WindowHandle window, std::string_view slider, int position) override;
  int GetSliderPosition(WindowHandle window, std::string_view slider) override;

  void SetMenuChecked(WindowHandle window, std::string_view item, bool checked) override;
  bool IsMenuChecked(WindowHandle window, std::string_view item) override;
  void PopupMenuAtMouse(WindowHandle window, std::string_view menu) override;
  void PopupMenuAt(WindowHandle window, std::string_view menu, int x, int y) override;

  int MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                 unsigned style) override;

  void SetTrayIcon(WindowHandle window, std::string_view ico_file, std::string_view tip) override;
  void RemoveTrayIcon(WindowHandle window) override;

  bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers, unsigned virtual_key) override;
  bool UnregisterHotKey(WindowHandle window, int id) override;
  WindowHandle GetForegroundWindow() override;
  ThreadId GetWindowThreadProcessId(WindowHandle window) override;
  ThreadId GetCurrentThreadId() override;
  bool AttachThreadInput(ThreadId attach, ThreadId attach_to, bool attach_flag) override;
  WindowHandle GetFocus() override;
  // The A and W forms share one signature; IsWindowUnicode lets a caller pick between them.
  bool PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;
  bool IsWindowUnicode(WindowHandle window) override;
  bool PostMessageW(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;
  void keybd_event(unsigned char virtual_key, unsigned char scan_code, std::uint32_t flags,
                   std::uintptr_t extra_info) override;
  int GetAsyncKeyState(unsigned virtual_key) override;
  int GetKeyState(unsigned virtual_key) override;
  void PressVirtualKey(unsigned virtual_key) override;
  void InstallMessageCallback(WindowHandle window, unsigned message, MessageCallback callback) override;
  void ShowModalWindow(const WindowDesign& design, EventHandler handler, WindowHandle owner) override;
  void SetControlFocus(WindowHandle window, std::string_view control) override;
  std::string FocusedControl(WindowHandle window) override;
  void SetSelectionStart(WindowHandle window, std::string_view edit, int start) override;
  int GetSelectionStart(WindowHandle window, std::string_view edit) override;

  // Both calls hand out a KernelHandle that then counts toward open_kernel_handles().
  KernelHandle OpenEventA(std::uint32_t desired_access, bool inherit, std::string_view name) override;
  KernelHandle CreateEventA(bool manual_reset, bool initial_state, std::string_view name) override;

  void RunMessageLoop() override;
  void ProcessPendingMessages() override;
  void SetExitCleanup(std::function<void()> cleanup) override;
  // Declared never to return, so an override must end by throwing or ending the process rather
  // than falling back to the caller.
  [[noreturn]] void ExitProcess(int code) override;

  std::string ProgramDirectory() override;
  bool FileExists(std::string_view path) override;
  FileRead ReadWholeFile(std::string_view path, std::string& content) override;
  bool WriteWholeFile(std::string_view path, std::string_view content) override;
  bool SetFileHidden(std::string_view path) override;
  bool ReplaceWholeFile(std::string_view path, std::string_view content) override;
  bool CopyFileTo(std::string_view from, std::string_view to) override;
  bool RemoveFile(std::string_view path) override;
  bool OpenDocument(std::string_view path) override;
  bool RunProgram(std::string_view path) override;
  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value, std::string_view path) override;
  bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view path) override;

  bool OpenWebPage(std::string_view address) override;
  bool AddAutoRunEntry(std::string_view name, std::string_view command_line, int scope) override;
  bool RemoveAutoRunEntry(std::string_view name) override;
  bool HasAutoRunEntry(std::string_view name) override;
  std::string OwnProgramPath() override;

  int ScreenWidth() override;
  int ScreenHeight() override;
  void EnableThemedControls() override;

  // Returns nullptr when the desktop's speech engine is unavailable; otherwise it returns a voice
  // with a new number that records into the desktop's speech log.
  std::unique_ptr<Voice> CreateVoice() override;
  // Returns true after recording the clip on the desktop, both as a clip played and as something
  // perceived, once CheckRunning lets the call through.
  bool PlayWaveClip(std::string_view riff_wave) override;
  std::string ConvertCodePage(std::string_view text, unsigned from_code_page, unsigned to_code_page) override;
  std::u16string DecodeCodePage(std::string_view text, unsigned code_page) override;

  // The first three calls first require a live window of this process and a ServerSocket control,
  // throwing std::logic_error otherwise, then act on the desktop's SocketModel entry for that
  // window and control; SetServerPort also rejects ports outside 1..65535.
  void SetServerPort(WindowHandle window, std::string_view server, int port) override;
  bool StartServer(WindowHandle window, std::string_view server, PeerAdmission admit) override;
  void DisconnectClient(WindowHandle window, std::string_view server, std::string_view client) override;
  // Both return the test-set lists when a test has set them, and otherwise the host's own, after
  // CheckRunning.
  std::vector<std::string> LocalIpAddresses() override;
  std::vector<IpNetwork> LocalNetworks() override;

 private:
  void CheckRunning() const;          // a call after the process ended is a programming error
  Window& Own(WindowHandle window);   // a live window of this process, else std::logic_error
  // Shared by PopupMenuAtMouse and PopupMenuAt, which differ only in the flag and coordinates they
  // pass.
  void Popup(WindowHandle window, std::string_view menu, bool at_mouse, int x, int y);

  // A reference, so this class cannot be copy-assigned.
  Desktop& desktop_;
  int id_;
  bool exited_ = false;
  // Kept apart from exited_, so a test sees the process as exited only through exited_.
  bool ending_ = false;
  int exit_code_ = 0;
  // Set by PostQuit and never cleared here; RunMessageLoop reads it.
  bool quit_posted_ = false;
  // Read by themed_controls() and changed through EnableThemedControls.
  bool themed_controls_ = false;
  // The function given to SetExitCleanup; empty until then.
  std::function<void()> cleanup_;
  // Each handle the process holds, with a string per handle; its size is what
  // open_kernel_handles() reports.
  std::map<KernelHandle, std::string> kernel_handles_;
  std::string account_;  // handle -> event name ("" unnamed)
};

}  // namespace ime::sim
