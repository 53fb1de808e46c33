// The notification-area icon of a designed window, and adding it to each
// taskbar Explorer makes (the "TaskbarCreated" message): at logon the program
// may start before the first one, and a restarted Explorer holds no icon. At
// logon the taskbar may also be there but too busy to answer in time: the add
// fails, no "TaskbarCreated" follows, and the add may even land later. The icon
// is then tried again on a timer of the window, and an icon the program may
// have added is deleted at the end whether it knows the shell holds it or not.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace ime::win32 {
namespace {

// The window's one notification-area icon, as Shell_NotifyIconA identifies it.
NOTIFYICONDATAA TrayIconData(HWND window) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = window;
  data.uID = kTrayIconId;
  return data;
}

NOTIFYICONDATAA FullTrayIconData(HWND window, HICON icon, std::string_view tip) {
  NOTIFYICONDATAA data = TrayIconData(window);
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon;
  const std::size_t tip_bytes = std::min(tip.size(), sizeof data.szTip - 1);
  std::memcpy(data.szTip, tip.data(), tip_bytes);
  data.szTip[tip_bytes] = '\0';
  return data;
}

// ChangeWindowMessageFilter exists from Windows Vista on; on XP there is no filter.
using ChangeWindowMessageFilterFunction = BOOL(WINAPI*)(UINT message, DWORD flag);
constexpr DWORD kMessageFilterAdd = 1;  // MSGFLT_ADD

// The program runs elevated: a message of Explorer, which runs at medium
// integrity, reaches it only when the process's message filter lets it through.
void AllowMessageFromExplorer(UINT message, const char* where, const char* what) {
  HMODULE user32 = ::GetModuleHandleA("user32.dll");
  if (user32 == nullptr) return;
  const auto change_filter = reinterpret_cast<ChangeWindowMessageFilterFunction>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilter")));
  if (change_filter != nullptr && !change_filter(message, kMessageFilterAdd)) {
    ReportFailedCall(where, std::string("ChangeWindowMessageFilter(") + what + ")");
  }
}

// Adds the icon; where the add fails, a change tells whether the shell holds
// it all the same (an add it did not answer in time, which landed later).
bool AddOrFindTrayIcon(WindowState& state, NOTIFYICONDATAA& data) {
  return state.notify_icon(NIM_ADD, &data) || state.notify_icon(NIM_MODIFY, &data);
}

// The retry timer fires after `wait` milliseconds (SetTimer replaces the one set before).
void SetTrayRetry(WindowState& state, UINT wait, const char* where) {
  if (::SetTimer(state.hwnd, kTrayRetryTimer, wait, nullptr) == 0) {
    ReportFailedCall(where, "SetTimer");
    state.tray_retry_wait = 0;
    return;
  }
  state.tray_retry_wait = wait;
}

// Retries begin after the first wait, unless they have begun already.
void RetryTrayIconLater(WindowState& state, const char* where) {
  if (state.tray_retry_wait == 0) SetTrayRetry(state, state.tray_retry_first, where);
}

}  // namespace

UINT TaskbarCreatedMessage() {
  const UINT message = ::RegisterWindowMessageA("TaskbarCreated");
  if (message == 0) {
    ReportFailedCall("CreateDesignedWindow", "RegisterWindowMessageA(\"TaskbarCreated\")");
    return 0;
  }
  AllowMessageFromExplorer(message, "CreateDesignedWindow", "TaskbarCreated");
  return message;
}

void ShowTrayIcon(WindowState& state, std::string_view ico_file, std::string_view tip) {
  OwnedIcon icon(IconFromIcoFile(ico_file, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)));
  if (!icon) ReportProblem("SetTrayIcon: the icon file is no ICO file");
  NOTIFYICONDATAA data = FullTrayIconData(state.hwnd, icon.get(), tip);
  // The icon's mouse actions come from Explorer as the callback message.
  if (!state.tray_wanted) AllowMessageFromExplorer(kTrayMessage, "SetTrayIcon", "tray callback message");
  // An icon the shell holds is changed; one it does not hold is added. When
  // that fails, the taskbar is not there yet or too busy to answer: "TaskbarCreated"
  // or the retry timer brings the icon.
  const bool held =
      (state.tray_held && state.notify_icon(NIM_MODIFY, &data)) || state.notify_icon(NIM_ADD, &data);
  if (!held) ReportFailedCall("SetTrayIcon", "Shell_NotifyIconA(NIM_ADD)");
  state.tray_wanted = true;
  // The icon shown before is released once the new one replaces it.
  state.tray_icon = std::move(icon);
  state.tray_tip = data.szTip;
  state.tray_held = held;
  if (held) {
    StopTrayRetry(state);
  } else {
    RetryTrayIconLater(state, "SetTrayIcon");
  }
}

void HideTrayIcon(WindowState& state) {
  StopTrayRetry(state);
  // An add that failed may have landed all the same: the icon is deleted
  // whenever it is wanted. A delete that fails matters only where the shell
  // was known to hold the icon.
  NOTIFYICONDATAA data = TrayIconData(state.hwnd);
  if (state.tray_wanted && !state.notify_icon(NIM_DELETE, &data) && state.tray_held) {
    ReportFailedCall("RemoveTrayIcon", "Shell_NotifyIconA(NIM_DELETE)");
  }
  state.tray_wanted = false;
  state.tray_held = false;
  state.tray_icon.reset();
  state.tray_tip.clear();
}

void RestoreTrayIcon(WindowState& state) {
  if (!state.tray_wanted) return;
  // A new taskbar holds none of our icons, whatever the one before held. Should
  // the shell still hold it (the message came without a new taskbar), the add
  // fails and a change keeps it.
  NOTIFYICONDATAA data = FullTrayIconData(state.hwnd, state.tray_icon.get(), state.tray_tip);
  state.tray_held = AddOrFindTrayIcon(state, data);
  if (state.tray_held) {
    StopTrayRetry(state);
  } else {
    ReportFailedCall("TaskbarCreated", "Shell_NotifyIconA(NIM_ADD)");
    RetryTrayIconLater(state, "TaskbarCreated");
  }
}

void RetryTrayIcon(WindowState& state) {
  if (state.tray_wanted && !state.tray_held) {
    NOTIFYICONDATAA data = FullTrayIconData(state.hwnd, state.tray_icon.get(), state.tray_tip);
    state.tray_held = AddOrFindTrayIcon(state, data);
  }
  if (!state.tray_wanted || state.tray_held) {
    StopTrayRetry(state);
    return;
  }
  // The failure that began the retries has been reported; the retries' own
  // failures are not, or a taskbar that never comes would fill the reports.
  SetTrayRetry(state, std::min(std::max(state.tray_retry_wait * 2, state.tray_retry_first), state.tray_retry_longest),
               "tray icon retry");
}

void StopTrayRetry(WindowState& state) {
  if (state.tray_retry_wait == 0) return;
  ::KillTimer(state.hwnd, kTrayRetryTimer);
  state.tray_retry_wait = 0;
}

}  // namespace ime::win32
