// How the Windows backend meets the desktop's shell: the notification-area
// icon when the taskbar comes late or anew.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/win32_platform.h"
#include "tests/conformance/test_windows.h"
#include "tests/win32/conformance/user_actions.h"

namespace ime::win32 {
namespace {

using conformance::BmpFile;
using conformance::IcoFile;
using conformance::TestBar;
using conformance::TrayIconShown;

// --- The notification-area icon -------------------------------------------------------

// A call of the shell's notification-area function: what was asked, with which
// tip, and whether the shell took it.
struct NotifyCall {
  DWORD message = 0;
  std::string tip;
  bool done = false;
  bool operator==(const NotifyCall&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const NotifyCall& call) {
    return out << "{" << call.message << ", \"" << call.tip << "\", " << (call.done ? "done" : "refused") << "}";
  }
};

// The shell as a program started at logon meets it: no taskbar at first, so
// every call fails, then the taskbar that Explorer makes, which holds no icon.
class LateTaskbar {
 public:
  explicit LateTaskbar(WindowState& window) {
    window.notify_icon = [this](DWORD message, NOTIFYICONDATAA* data) -> BOOL {
      const BOOL done = there_ ? ::Shell_NotifyIconA(message, data) : FALSE;
      if (!there_) ::SetLastError(ERROR_FILE_NOT_FOUND);
      calls_.push_back({message, data->szTip, done != FALSE});
      return done;
    };
  }
  // Explorer has made the taskbar and tells every top-level window.
  void Come(HWND window) {
    there_ = true;
    ::SendMessageA(window, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  }
  std::vector<NotifyCall> TakeCalls() { return std::exchange(calls_, {}); }

 private:
  bool there_ = false;
  std::vector<NotifyCall> calls_;
};

TEST(Win32TrayTest, AnIconTheShellRefusedAtTheStartIsAddedWhenTheTaskbarComes) {
  Win32Platform platform;
  const WindowHandle bar = platform.CreateDesignedWindow(TestBar(BmpFile(300, 60)), [](const Event&) {});
  const HWND hwnd = reinterpret_cast<HWND>(bar);
  WindowState& state = *StateOf(bar);
  TakeReportedProblems();
  LateTaskbar taskbar(state);

  platform.SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
  platform.SetTrayIcon(bar, IcoFile({16}), "Sorvane 2");
  EXPECT_EQ(taskbar.TakeCalls(), (std::vector<NotifyCall>{{NIM_ADD, "Sorvane", false}, {NIM_ADD, "Sorvane 2", false}}));
  EXPECT_FALSE(state.tray_held);
  const std::vector<std::string> reports = TakeReportedProblems();
  ASSERT_EQ(reports.size(), 2u);
  for (const std::string& report : reports) EXPECT_EQ(report.rfind("SetTrayIcon: Shell_NotifyIconA(NIM_ADD) failed", 0), 0u) << report;

  // The icon the program wants last is the one the new taskbar shows.
  taskbar.Come(hwnd);
  EXPECT_EQ(taskbar.TakeCalls(), (std::vector<NotifyCall>{{NIM_ADD, "Sorvane 2", true}}));
  EXPECT_TRUE(state.tray_held);
  EXPECT_TRUE(TrayIconShown(hwnd));

  // Once removed, no later taskbar shows it.
  platform.RemoveTrayIcon(bar);
  taskbar.Come(hwnd);
  EXPECT_EQ(taskbar.TakeCalls(), (std::vector<NotifyCall>{{NIM_DELETE, "", true}}));
  EXPECT_FALSE(TrayIconShown(hwnd));
  EXPECT_EQ(TakeReportedProblems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ime::win32
