// The real Windows implementation of ime::Platform: each facility is the Win32
// call that provides it, with the ANSI (A) functions and GBK texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/win32/clip_player.h"
#include "platform/win32/owned.h"

struct sockaddr;

namespace ime::win32 {

// Binds a socket to an address as Winsock's bind does: 0, or SOCKET_ERROR with
// the error for WSAGetLastError. The tests put another in its place.
using SocketBinder = std::function<int(std::uintptr_t socket, const ::sockaddr* address, int length)>;

// What the desktop's shell did with a document or web page it was asked to open.
enum class DesktopOpen { Opened, Failed, NoDesktopShell };
// The browser object of the desktop's window in the shell's list of windows
// (shell.cpp); null where the list cannot be made or holds no desktop window.
ComPtr<IDispatch> FindDesktopBrowser();
using DesktopFinder = std::function<ComPtr<IDispatch>()>;
// Opens a document (a full path) or a web address through the shell of the
// desktop, so that it runs as the logged-on user at the user's own level
// (shell.cpp). NoDesktopShell where `find_desktop` finds no desktop window;
// once it finds one, the shell has answered, and a failure of any later step
// is Failed.
DesktopOpen OpenAsDesktopUser(std::string_view target, const DesktopFinder& find_desktop = FindDesktopBrowser);

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  WindowHandle CreateDesignedWindow(const WindowDesign& design, EventHandler handler) override;
  void DestroyWindow(WindowHandle window) override;
  void SetWindowVisible(WindowHandle window, bool visible) override;
  bool IsWindowVisible(WindowHandle window) override;
  Rect GetWindowRect(WindowHandle window) override;
  void MoveWindow(WindowHandle window, Rect place) override;

  void SetCaption(WindowHandle window, std::string_view control, std::string_view text) override;
  std::string GetCaption(WindowHandle window, std::string_view control) override;
  void SetTextColour(WindowHandle window, std::string_view control, std::uint32_t colour) override;
  std::uint32_t GetTextColour(WindowHandle window, std::string_view control) override;
  void SetControlVisible(WindowHandle window, std::string_view control, bool visible) override;
  bool IsControlVisible(WindowHandle window, std::string_view control) override;
  Rect GetControlRect(WindowHandle window, std::string_view control) override;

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
  bool PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;
  bool IsWindowUnicode(WindowHandle window) override;
  bool PostMessageW(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;
  void keybd_event(unsigned char virtual_key, unsigned char scan_code, std::uint32_t flags,
                   std::uintptr_t extra_info) override;
  int GetAsyncKeyState(unsigned virtual_key) override;
  int GetKeyState(unsigned virtual_key) override;
  void PressVirtualKey(unsigned virtual_key) override;
  void InstallMessageCallback(WindowHandle window, unsigned message, MessageCallback callback) override;

  KernelHandle OpenEventA(std::uint32_t desired_access, bool inherit, std::string_view name) override;
  KernelHandle CreateEventA(bool manual_reset, bool initial_state, std::string_view name) override;

  void RunMessageLoop() override;
  void ProcessPendingMessages() override;
  void SetExitCleanup(std::function<void()> cleanup) override;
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
  bool WriteProfileString(std::string_view section, std::string_view key,
                          std::string_view value, std::string_view path) override;

  bool OpenWebPage(std::string_view address) override;
  bool AddAutoRunEntry(std::string_view name, std::string_view command_line, int scope) override;
  bool RemoveAutoRunEntry(std::string_view name) override;
  bool HasAutoRunEntry(std::string_view name) override;
  std::string OwnProgramPath() override;

  int ScreenWidth() override;
  int ScreenHeight() override;
  void EnableThemedControls() override;

  std::unique_ptr<Voice> CreateVoice() override;
  bool PlayWaveClip(std::string_view riff_wave) override;
  std::string ConvertCodePage(std::string_view text, unsigned from_code_page, unsigned to_code_page) override;
  std::u16string DecodeCodePage(std::string_view text, unsigned code_page) override;

  int TextWidth(WindowHandle window, std::string_view canvas, std::string_view text) override;

  void SetServerPort(WindowHandle window, std::string_view server, int port) override;
  bool StartServer(WindowHandle window, std::string_view server, PeerAdmission admit) override;
  void DisconnectClient(WindowHandle window, std::string_view server, std::string_view client) override;
  std::vector<std::string> LocalIpAddresses() override;
  std::vector<IpNetwork> LocalNetworks() override;
  void ShowModalWindow(const WindowDesign& design, EventHandler handler, WindowHandle owner) override;
  void SetControlFocus(WindowHandle window, std::string_view control) override;
  std::string FocusedControl(WindowHandle window) override;
  void SetSelectionStart(WindowHandle window, std::string_view edit, int start) override;
  int GetSelectionStart(WindowHandle window, std::string_view edit) override;
  // How many modal windows are open now (their loops nest).
  int modal_depth() const { return modal_depth_; }
  // Puts another opener in the place of OpenAsDesktopUser (tests).
  void set_desktop_opener(std::function<DesktopOpen(std::string_view target)> opener) {
    desktop_opener_ = std::move(opener);
  }
  // Puts another bind in the place of Winsock's for the servers' listeners (tests).
  void set_socket_binder(SocketBinder binder) { socket_binder_ = std::move(binder); }

 private:
  // Winsock, started on first use and cleaned up after the windows are gone.
  bool StartWinsock();
  void StopWinsock();
  // Opens a document or web page as the desktop's user, or by the program
  // itself where no desktop shell answers.
  bool OpenForUser(const std::string& target);
  std::function<DesktopOpen(std::string_view target)> desktop_opener_ = [](std::string_view target) {
    return OpenAsDesktopUser(target);
  };
  bool winsock_started_ = false;
  SocketBinder socket_binder_;  // empty: Winsock's bind
  std::function<void()> exit_cleanup_;
  bool com_initialised_ = false;
  // Windows created through this object that still exist (native handles).
  std::set<std::uintptr_t> windows_;
  ClipPlayer clips_;
  int modal_depth_ = 0;
};

}  // namespace ime::win32
