/*
 * Windows backend of the platform interface, mostly thin wrappers that look up the window or
 * control first (StateOrReport, ControlOrReport, MenuItemOrReport) and report unknown handles and
 * failed calls instead of passing them to Win32. Windows created here are recorded in windows_ and
 * destroyed with the object, before Winsock stops and COM, started in the constructor, is undone.
 * A control that has no HWND yet keeps its caption, visibility and place in its ControlState, and
 * the getters answer from there. All three message loops send each message through HandleDialogKey
 * before translating and dispatching it.
 */
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

#include <objbase.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/owned.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/sapi_voice.h"

namespace ime::win32 {
namespace {

// Reverses the casts that turn an HWND into a WindowHandle.
HWND Native(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// Copies the view into a string so that the ANSI calls get a null-terminated c_str.
std::string Text(std::string_view text) { return std::string(text); }

// A file handle that closes itself; null when CreateFileA failed.
OwnedKernelHandle OpenFile(const std::string& name, DWORD access, DWORD share, DWORD disposition) {
  HANDLE file = ::CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE becomes null so that callers can test the owned handle for failure with a
  // plain boolean check.
  return OwnedKernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// Writes the whole content at the file's position, in pieces of at most 1 MiB;
// false when a write fails or stops short.
bool WriteAll(HANDLE file, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    // Each piece is at most 1 << 20 = 1048576 bytes, so the DWORD cast cannot overflow: 2.5 MiB
    // goes out as 1 MiB, 1 MiB, then 0.5 MiB.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
    // A short write counts as failure, which also keeps the loop from spinning on a write of zero
    // bytes.
    if (!::WriteFile(file, content.data() + done, chunk, &written, nullptr) || written != chunk) return false;
    done += written;
  }
  return true;
}

}  // namespace

Win32Platform::Win32Platform() {
  const HRESULT result = ::CoInitialize(nullptr);
  // S_FALSE, COM already started on this thread, also counts as success and must still be balanced
  // by CoUninitialize in the destructor.
  com_initialised_ = SUCCEEDED(result);
  if (!com_initialised_) ReportProblem("Win32Platform: CoInitialize failed (HRESULT " + std::to_string(result) + ")");
}

Win32Platform::~Win32Platform() {
  // Windows still open belong to this object: end them with it.
  const std::set<std::uintptr_t> open = windows_;
  for (std::uintptr_t window : open) ::DestroyWindow(Native(window));
  // Windows go first, then Winsock; COM is released last, and only when CoInitialize succeeded.
  StopWinsock();
  if (com_initialised_) ::CoUninitialize();
}

// --- Windows and controls ------------------------------------------------------------

WindowHandle Win32Platform::CreateDesignedWindow(const WindowDesign& design, EventHandler handler) {
  // Passing windows_ lets the new window be recorded, so the destructor can end it if the program
  // never does.
  return reinterpret_cast<WindowHandle>(CreateWindowFromDesign(design, std::move(handler), &windows_));
}

void Win32Platform::DestroyWindow(WindowHandle window) {
  // A modal window gives its owner back the input first, so that the owner,
  // not some other program, is activated when it goes.
  if (WindowState* state = StateOf(window); state != nullptr && state->modal_owner != nullptr) {
    ::EnableWindow(state->modal_owner, TRUE);
    // Cleared so that nothing later enables the owner a second time.
    state->modal_owner = nullptr;
  }
  // An unknown handle is reported and never passed to DestroyWindow.
  if (StateOrReport(window, "DestroyWindow") != nullptr && !::DestroyWindow(Native(window))) {
    ReportFailedCall("DestroyWindow", "DestroyWindow");
  }
}

void Win32Platform::SetWindowVisible(WindowHandle window, bool visible) {
  WindowState* state = StateOrReport(window, "SetWindowVisible");
  if (state == nullptr) return;
  state->visibility_set = true;
  // Hiding ignores the style; a dialog is shown and activated, any other style is shown without
  // taking the activation from the foreground program.
  const int command = !visible ? SW_HIDE : state->style == WindowStyle::Dialog ? SW_SHOW : SW_SHOWNOACTIVATE;
  ::ShowWindow(Native(window), command);
}

bool Win32Platform::IsWindowVisible(WindowHandle window) {
  // An unknown handle reads as not visible without any call to Windows.
  return StateOrReport(window, "IsWindowVisible") != nullptr && ::IsWindowVisible(Native(window));
}

Rect Win32Platform::GetWindowRect(WindowHandle window) {
  RECT rect{};
  if (StateOrReport(window, "GetWindowRect") == nullptr) return {};
  if (!::GetWindowRect(Native(window), &rect)) {
    ReportFailedCall("GetWindowRect", "GetWindowRect");
    return {};
  }
  // RECT corners become position and size: left 100, right 400 gives width 300.
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Platform::MoveWindow(WindowHandle window, Rect place) {
  if (StateOrReport(window, "MoveWindow") == nullptr) return;
  // TRUE asks for a repaint at the new place.
  if (!::MoveWindow(Native(window), place.left, place.top, place.width, place.height, TRUE)) {
    ReportFailedCall("MoveWindow", "MoveWindow");
  }
}

void Win32Platform::SetCaption(WindowHandle window, std::string_view control, std::string_view text) {
  if (StateOrReport(window, "SetCaption") == nullptr) return;
  const std::string caption = Text(text);
  // An empty control name means the window's own title bar text.
  if (control.empty()) {
    ::SetWindowTextA(Native(window), caption.c_str());
    return;
  }
  ControlState* found = ControlOrReport(window, control, "SetCaption");
  if (found == nullptr) return;
  if (found->hwnd != nullptr) {
    found->pending_lead_byte = 0;  // a half character typed before the write goes with the old text
    ::SetWindowTextA(found->hwnd, caption.c_str());
  } else {
    // A control without an HWND keeps the text, which GetCaption then returns unchanged.
    found->caption = caption;
  }
}

std::string Win32Platform::GetCaption(WindowHandle window, std::string_view control) {
  if (StateOrReport(window, "GetCaption") == nullptr) return {};
  HWND hwnd = Native(window);
  if (!control.empty()) {
    ControlState* found = ControlOrReport(window, control, "GetCaption");
    if (found == nullptr) return {};
    // Answers from the stored caption while the control has no HWND.
    if (found->hwnd == nullptr) return found->caption;
    hwnd = found->hwnd;
  }
  // The length may be larger than the text; one more byte is room for the terminator, and the
  // resize below keeps only what was copied, or nothing when the copy fails.
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(hwnd)) + 1, '\0');
  const int length = ::GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

void Win32Platform::SetTextColour(WindowHandle window, std::string_view control, std::uint32_t colour) {
  ControlState* found = ControlOrReport(window, control, "SetTextColour");
  if (found == nullptr) return;
  found->text_colour = colour;
  // The new colour only shows once the control repaints, so it is invalidated with its background
  // erased.
  if (found->hwnd != nullptr) ::InvalidateRect(found->hwnd, nullptr, TRUE);
}

std::uint32_t Win32Platform::GetTextColour(WindowHandle window, std::string_view control) {
  ControlState* found = ControlOrReport(window, control, "GetTextColour");
  // kNoColour stands for an unknown control as well.
  return found == nullptr ? kNoColour : found->text_colour;
}

void Win32Platform::SetControlVisible(WindowHandle window, std::string_view control, bool visible) {
  ControlState* found = ControlOrReport(window, control, "SetControlVisible");
  if (found == nullptr) return;
  if (found->hwnd != nullptr) {
    ::ShowWindow(found->hwnd, visible ? SW_SHOWNA : SW_HIDE);
  } else {
    found->visible = visible;
  }
}

bool Win32Platform::IsControlVisible(WindowHandle window, std::string_view control) {
  ControlState* found = ControlOrReport(window, control, "IsControlVisible");
  if (found == nullptr) return false;
  if (found->hwnd == nullptr) return found->visible;
  // Reads the control's own WS_VISIBLE bit, so a control in a hidden window still reads as
  // visible, unlike ::IsWindowVisible.
  return (::GetWindowLongPtrA(found->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

Rect Win32Platform::GetControlRect(WindowHandle window, std::string_view control) {
  ControlState* found = ControlOrReport(window, control, "GetControlRect");
  if (found == nullptr) return {};
  // A control without an HWND answers with its stored place.
  if (found->hwnd == nullptr) return found->place;
  RECT rect{};
  ::GetWindowRect(found->hwnd, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(found->hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Platform::SetDragAnywhere(WindowHandle window, bool on) {
  if (WindowState* state = StateOrReport(window, "SetDragAnywhere"); state != nullptr) state->drag_anywhere = on;
}

bool Win32Platform::GetDragAnywhere(WindowHandle window) {
  WindowState* state = StateOrReport(window, "GetDragAnywhere");
  return state != nullptr && state->drag_anywhere;
}

void Win32Platform::SetSliderPosition(WindowHandle window, std::string_view slider, int position) {
  ControlState* found = ControlOrReport(window, slider, "SetSliderPosition");
  if (found == nullptr) return;
  if (found->kind != ControlKind::Slider || found->hwnd == nullptr) {
    ReportProblem("SetSliderPosition: control '" + found->name + "' is not a slider");
    return;
  }
  // The trackbar keeps the position inside its range and tells no one.
  ::SendMessageA(found->hwnd, TBM_SETPOS, TRUE, position);
  // Reading the position back stores the clamped value: a trackbar of range 0 to 100 given 150
  // keeps 100.
  found->slider_position = static_cast<int>(::SendMessageA(found->hwnd, TBM_GETPOS, 0, 0));
}

int Win32Platform::GetSliderPosition(WindowHandle window, std::string_view slider) {
  ControlState* found = ControlOrReport(window, slider, "GetSliderPosition");
  if (found == nullptr) return 0;
  if (found->kind != ControlKind::Slider || found->hwnd == nullptr) {
    ReportProblem("GetSliderPosition: control '" + found->name + "' is not a slider");
    return 0;
  }
  // Reads the trackbar itself, not the stored slider_position.
  return static_cast<int>(::SendMessageA(found->hwnd, TBM_GETPOS, 0, 0));
}

int Win32Platform::TextWidth(WindowHandle window, std::string_view canvas, std::string_view text) {
  ControlState* found = ControlOrReport(window, canvas, "TextWidth");
  // -1 means no width: an unknown control or one that is not a canvas.
  if (found == nullptr) return -1;
  if (found->kind != ControlKind::Canvas || found->canvas == nullptr) {
    ReportProblem("TextWidth: control '" + found->name + "' is not a canvas");
    return -1;
  }
  return MeasureText(*found->canvas, text);
}

// --- Menus ---------------------------------------------------------------------------------

void Win32Platform::SetMenuChecked(WindowHandle window, std::string_view item, bool checked) {
  const MenuItemState* found = MenuItemOrReport(window, item, "SetMenuChecked");
  if (found == nullptr) return;
  // CheckMenuItem returns the previous state, or -1 when no item is at that position.
  if (::CheckMenuItem(found->parent, found->position, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED)) ==
      static_cast<DWORD>(-1)) {
    ReportProblem("SetMenuChecked: CheckMenuItem failed for '" + found->name + "'");
  }
}

bool Win32Platform::IsMenuChecked(WindowHandle window, std::string_view item) {
  const MenuItemState* found = MenuItemOrReport(window, item, "IsMenuChecked");
  if (found == nullptr) return false;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  // TRUE makes the item's position, not its command id, select it.
  if (!::GetMenuItemInfoA(found->parent, found->position, TRUE, &info)) {
    ReportFailedCall("IsMenuChecked '" + found->name + "'", "GetMenuItemInfoA");
    return false;
  }
  return (info.fState & MFS_CHECKED) != 0;
}

void Win32Platform::PopupMenuAtMouse(WindowHandle window, std::string_view menu) {
  WindowState* state = StateOrReport(window, "PopupMenuAtMouse");
  if (state == nullptr) return;
  POINT cursor{};
  // When GetCursorPos fails the point stays 0,0 and the menu opens at the screen's top-left
  // corner.
  if (!::GetCursorPos(&cursor)) ReportFailedCall("PopupMenuAtMouse", "GetCursorPos");
  TrackMenu(state, menu, cursor.x, cursor.y);
}

void Win32Platform::PopupMenuAt(WindowHandle window, std::string_view menu, int x, int y) {
  TrackMenu(StateOrReport(window, "PopupMenuAt"), menu, x, y);
}

// --- Message boxes ------------------------------------------------------------------------

int Win32Platform::MessageBox(WindowHandle owner, std::string_view text, std::string_view title, unsigned style) {
  const std::string body = Text(text);
  const std::string heading = Text(title);
  // An unknown owner is reported and dropped, so the box still appears, without an owner.
  if (owner != WindowHandle{} && StateOrReport(owner, "MessageBox") == nullptr) owner = WindowHandle{};
  const std::string shown_title = heading.empty() ? std::string(kDefaultMessageBoxTitle) : heading;
  const int answer = ::MessageBoxA(Native(owner), body.c_str(), shown_title.c_str(), style);
  // MessageBoxA returns 0 only when the box could not be shown.
  if (answer == 0) ReportFailedCall("MessageBox", "MessageBoxA");
  return answer;
}

// --- Notification-area icon -----------------------------------------------------------------

void Win32Platform::SetTrayIcon(WindowHandle window, std::string_view ico_file, std::string_view tip) {
  if (WindowState* state = StateOrReport(window, "SetTrayIcon"); state != nullptr) ShowTrayIcon(*state, ico_file, tip);
}

void Win32Platform::RemoveTrayIcon(WindowHandle window) {
  if (WindowState* state = StateOrReport(window, "RemoveTrayIcon"); state != nullptr) HideTrayIcon(*state);
}

// --- System hotkeys and window messages -------------------------------------------------------

bool Win32Platform::RegisterHotKey(WindowHandle window, int id, unsigned modifiers, unsigned virtual_key) {
  // A key that another program holds fails to register and stays dead; the user
  // is shown nothing, the failure is reported.
  if (StateOrReport(window, "RegisterHotKey") == nullptr) return false;
  // Arguments go to Windows unchanged; the report names the id, modifiers and key to tell failing
  // hotkeys apart.
  if (!::RegisterHotKey(Native(window), id, modifiers, virtual_key)) {
    ReportFailedCall("RegisterHotKey id " + std::to_string(id) + " (modifiers " + std::to_string(modifiers) +
                         ", key " + std::to_string(virtual_key) + ")",
                     "RegisterHotKey");
    return false;
  }
  return true;
}

bool Win32Platform::UnregisterHotKey(WindowHandle window, int id) {
  if (StateOrReport(window, "UnregisterHotKey") == nullptr) return false;
  // A failed unregister is returned but not reported.
  return ::UnregisterHotKey(Native(window), id) != FALSE;
}

void Win32Platform::InstallMessageCallback(WindowHandle window, unsigned message, MessageCallback callback) {
  if (WindowState* state = StateOrReport(window, "InstallMessageCallback"); state != nullptr) {
    // One callback per message: installing again replaces the one before.
    state->callbacks[message] = std::move(callback);
  }
}

// --- Named kernel events -------------------------------------------------------------------------

KernelHandle Win32Platform::OpenEventA(std::uint32_t desired_access, bool inherit, std::string_view name) {
  const std::string event_name = Text(name);
  // Returns the raw Win32 handle cast to a KernelHandle, null when no event of that name can be
  // opened.
  return reinterpret_cast<KernelHandle>(::OpenEventA(desired_access, inherit ? TRUE : FALSE, event_name.c_str()));
}

KernelHandle Win32Platform::CreateEventA(bool manual_reset, bool initial_state, std::string_view name) {
  const std::string event_name = Text(name);
  return reinterpret_cast<KernelHandle>(
      ::CreateEventA(nullptr, manual_reset ? TRUE : FALSE, initial_state ? TRUE : FALSE, event_name.c_str()));
}

// --- Modal windows, focus and edit boxes -----------------------------------------------------

void Win32Platform::ShowModalWindow(const WindowDesign& design, EventHandler handler, WindowHandle owner) {
  HWND owner_window = nullptr;
  // An unknown owner is reported, and the window is then shown without an owner.
  if (owner != WindowHandle{} && StateOrReport(owner, "ShowModalWindow") != nullptr) owner_window = Native(owner);
  HWND hwnd = CreateWindowFromDesign(design, std::move(handler), &windows_, owner_window);
  WindowState* state = StateOf(reinterpret_cast<WindowHandle>(hwnd));
  if (state == nullptr) return;  // not made, or ended by its creation handler
  // An owner that is already disabled, for example by an outer modal window, is not recorded, so
  // closing this window leaves enabling it to whoever disabled it.
  if (owner_window != nullptr && ::IsWindowEnabled(owner_window)) {
    state->modal_owner = owner_window;
    ::EnableWindow(owner_window, FALSE);
  }
  // A window that never activates leaves the foreground where it is.
  if (::IsWindowVisible(hwnd) && state->style == WindowStyle::Dialog) ::SetForegroundWindow(hwnd);
  // Counts modal loops nested on this thread for the length of this loop.
  ++modal_depth_;
  MSG message{};
  // The loop ends as soon as the window is gone, whatever destroyed it.
  while (::IsWindow(hwnd)) {
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // 0 is WM_QUIT: it is posted again so the outer message loop also ends; -1, an error, just
      // ends this loop.
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that owns the thread
      break;
    }
    if (HandleDialogKey(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  --modal_depth_;
  if (WindowState* left = StateOf(reinterpret_cast<WindowHandle>(hwnd)); left != nullptr && left->modal_owner) {
    ::EnableWindow(left->modal_owner, TRUE);  // the loop ended with the window still there (the program quits)
    left->modal_owner = nullptr;
  }
}

void Win32Platform::SetControlFocus(WindowHandle window, std::string_view control) {
  ControlState* found = ControlOrReport(window, control, "SetControlFocus");
  if (found == nullptr || found->hwnd == nullptr) return;
  // Stored so that the focus can be given back to this control once the window becomes active.
  found->owner->focus = found->hwnd;
  // An inactive window gets its focus back when it is activated.
  if (::GetActiveWindow() == Native(window)) ::SetFocus(found->hwnd);
}

std::string Win32Platform::FocusedControl(WindowHandle window) {
  WindowState* state = StateOrReport(window, "FocusedControl");
  if (state == nullptr) return {};
  // GetFocus only reports the active window's focus, so an inactive window answers with the focus
  // it stored.
  HWND focus = ::GetActiveWindow() == Native(window) ? ::GetFocus() : state->focus;
  ControlState* control = ControlOfHandle(state, focus);
  // A focus outside this window's controls gives an empty name.
  return control == nullptr ? std::string() : control->name;
}

void Win32Platform::SetSelectionStart(WindowHandle window, std::string_view edit, int start) {
  ControlState* found = ControlOrReport(window, edit, "SetSelectionStart");
  if (found == nullptr) return;
  if (found->kind != ControlKind::Edit || found->hwnd == nullptr) {
    ReportProblem("SetSelectionStart: control '" + found->name + "' is not an edit box");
    return;
  }
  const int length = ::GetWindowTextLengthA(found->hwnd);
  // A start outside 0 to length goes to the end: with 5 characters, -1 or 9 becomes 5; both ends
  // are equal, so the caret sits there with nothing selected.
  const int at = start < 0 || start > length ? length : start;
  ::SendMessageA(found->hwnd, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
}

int Win32Platform::GetSelectionStart(WindowHandle window, std::string_view edit) {
  ControlState* found = ControlOrReport(window, edit, "GetSelectionStart");
  if (found == nullptr || found->kind != ControlKind::Edit || found->hwnd == nullptr) return 0;
  DWORD start = 0;
  ::SendMessageA(found->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

// --- Message loop and process ----------------------------------------------------------------------

void Win32Platform::RunMessageLoop() {
  MSG message{};
  // GetMessageA returns 0 for WM_QUIT and -1 on error; either ends the loop.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (HandleDialogKey(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

void Win32Platform::ProcessPendingMessages() {
  MSG message{};
  // Removes each waiting message and returns once the queue is empty, without waiting for more.
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that owns the thread.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (HandleDialogKey(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

// A later call replaces the cleanup set before.
void Win32Platform::SetExitCleanup(std::function<void()> cleanup) { exit_cleanup_ = std::move(cleanup); }

void Win32Platform::ExitProcess(int code) {
  std::function<void()> cleanup = std::move(exit_cleanup_);
  // The cleanup is taken out and cleared before it runs, so an ExitProcess called from inside it
  // cannot run it a second time; a moved-from std::function need not be empty, hence the explicit
  // reset.
  exit_cleanup_ = nullptr;
  if (cleanup) cleanup();
  ::ExitProcess(static_cast<UINT>(code));
}

// --- Files ------------------------------------------------------------------------------------------

std::string Win32Platform::ProgramDirectory() {
  const std::string path = OwnProgramPath();
  // The last "\" that is a character of its own, not the trail byte of a GBK character.
  std::size_t last_separator = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (::IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      // A lead byte with a byte after it skips that byte, so a 0x5C trail byte is never taken for
      // a separator; a lead byte that ends the path is checked as a character of its own.
      ++i;
    } else if (path[i] == '\\') {
      last_separator = i;
    }
  }
  // "C:\app\ime.exe" gives "C:\app" without the separator; a path with no separator gives an empty
  // string.
  return last_separator == std::string::npos ? std::string() : path.substr(0, last_separator);
}

bool Win32Platform::FileExists(std::string_view path) {
  const std::string name = Text(path);
  const DWORD attributes = ::GetFileAttributesA(name.c_str());
  // A directory of that name does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileRead Win32Platform::ReadWholeFile(std::string_view path, std::string& content) {
  const std::string name = Text(path);
  // Sharing writes as well lets a file that another program holds open for writing still be read.
  const OwnedKernelHandle file = OpenFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file) {
    // Only these two say that nothing is there; any other failure (access
    // denied, a sharing violation, a directory of that name) is of something
    // that exists.
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Unreadable;
  }
  std::string data;
  char buffer[65536];
  DWORD read = 0;
  for (;;) {
    // ReadFile succeeds with 0 bytes read at the end of the file.
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
      ReportFailedCall("ReadWholeFile", "ReadFile");
      return FileRead::Unreadable;
    }
    if (read == 0) break;
    data.append(buffer, read);
  }
  // Content is set only on a complete read; it is left as it was on every failure.
  content = std::move(data);
  return FileRead::Read;
}

bool Win32Platform::WriteWholeFile(std::string_view path, std::string_view content) {
  const std::string name = Text(path);
  // OPEN_ALWAYS, then cut: CREATE_ALWAYS refuses an existing hidden file.
  const OwnedKernelHandle file = OpenFile(name, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
  if (!file) {
    ReportFailedCall("WriteWholeFile", "CreateFileA");
    return false;
  }
  // The handle starts at offset 0, so SetEndOfFile empties the file before the new content goes
  // in.
  const bool ok = ::SetEndOfFile(file.get()) && WriteAll(file.get(), content);
  if (!ok) ReportFailedCall("WriteWholeFile", "WriteFile");
  return ok;
}

bool Win32Platform::ReplaceWholeFile(std::string_view path, std::string_view content) {
  const std::string name = Text(path);
  // The temporary file sits next to the target, so the move below replaces it in the same
  // directory.
  const std::string temporary = name + ".new";
  bool ok = false;
  {
    // No sharing while it is written, so no other program opens the half-written file.
    const OwnedKernelHandle file = OpenFile(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (!file) {
      ReportFailedCall("ReplaceWholeFile", "CreateFileA");
      return false;
    }
    // On the disk before it takes the old file's place.
    ok = WriteAll(file.get(), content) && ::FlushFileBuffers(file.get());
    if (!ok) ReportFailedCall("ReplaceWholeFile", "WriteFile");
  }
  if (ok && !::MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ReportFailedCall("ReplaceWholeFile", "MoveFileExA");
    ok = false;
  }
  // On any failure the temporary file is removed and the old file is left as it was.
  if (!ok) ::DeleteFileA(temporary.c_str());
  return ok;
}

bool Win32Platform::CopyFileTo(std::string_view from, std::string_view to) {
  const std::string source = Text(from);
  const std::string target = Text(to);
  // FALSE lets an existing target be overwritten.
  return ::CopyFileA(source.c_str(), target.c_str(), FALSE) != FALSE;
}

bool Win32Platform::RemoveFile(std::string_view path) {
  const std::string name = Text(path);
  return ::DeleteFileA(name.c_str()) != FALSE;
}

std::string Win32Platform::GetProfileString(std::string_view section, std::string_view key,
                                            std::string_view default_value, std::string_view path) {
  const std::string section_name = Text(section);
  const std::string key_name = Text(key);
  const std::string fallback = Text(default_value);
  const std::string file = Text(path);
  // The function cuts the value to the buffer; a value that fills it may be longer.
  std::vector<char> buffer(1024);
  for (;;) {
    const DWORD length = ::GetPrivateProfileStringA(section_name.c_str(), key_name.c_str(), fallback.c_str(),
                                                    buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    // A value that fit leaves length at most size - 2; a cut one returns size - 1. A
    // 2000-character value reads 1023 into 1024 bytes, then 2000 into 4096. Growth stops at 1 <<
    // 24 = 16777216 bytes, where the cut value is returned.
    if (length + 1 < buffer.size() || buffer.size() >= (1u << 24)) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 4);
  }
}

bool Win32Platform::WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                                       std::string_view path) {
  const std::string section_name = Text(section);
  const std::string key_name = Text(key);
  const std::string text = Text(value);
  const std::string file = Text(path);
  // Returns false and reports when the write fails.
  if (!::WritePrivateProfileStringA(section_name.c_str(), key_name.c_str(), text.c_str(), file.c_str())) {
    ReportFailedCall("WriteProfileString", "WritePrivateProfileStringA");
    return false;
  }
  return true;
}

// --- Screen and look -----------------------------------------------------------------------------------

int Win32Platform::ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }

int Win32Platform::ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

void Win32Platform::EnableThemedControls() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  // ICC_BAR_CLASSES registers the trackbar class that the slider controls use.
  controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
  ::InitCommonControlsEx(&controls);
}

// --- Speech ------------------------------------------------------------------------------------------------

std::unique_ptr<Voice> Win32Platform::CreateVoice() { return SapiVoice::Create(); }

}  // namespace ime::win32
