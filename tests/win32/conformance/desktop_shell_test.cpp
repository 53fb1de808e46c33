// How the Windows backend meets the desktop's shell: the notification-area
// icon when the taskbar comes late or anew, and the flat page buttons under
// visual styles.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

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
  const std::string picture = BmpFile(300, 60);
  const WindowHandle bar = platform.CreateDesignedWindow(TestBar(picture), [](const Event&) {});
  const HWND hwnd = reinterpret_cast<HWND>(bar);
  WindowState& state = *StateOf(bar);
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

// --- Visual styles ----------------------------------------------------------------------

// Controls made while it is active are those of the common controls 6, as the
// program's manifest makes them for the whole program.
class CommonControls6 {
 public:
  CommonControls6() {
    char directory[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof directory, directory);
    path_ = std::string(directory) + "common_controls_6_" + std::to_string(::GetCurrentProcessId()) + ".manifest";
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
        "<dependency><dependentAssembly><assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
        "version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>"
        "</dependentAssembly></dependency>\n</assembly>\n";
    HANDLE file = ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, manifest.data(), static_cast<DWORD>(manifest.size()), &written, nullptr);
    ::CloseHandle(file);
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.lpSource = path_.c_str();
    context_ = ::CreateActCtxA(&context);
    if (context_ != INVALID_HANDLE_VALUE && !::ActivateActCtx(context_, &cookie_)) cookie_ = 0;
  }
  ~CommonControls6() {
    if (cookie_ != 0) ::DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE) ::ReleaseActCtx(context_);
    ::DeleteFileA(path_.c_str());
  }
  CommonControls6(const CommonControls6&) = delete;
  CommonControls6& operator=(const CommonControls6&) = delete;
  bool active() const { return cookie_ != 0; }

 private:
  std::string path_;
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

// A visual style draws a push button raised whatever its BS_FLAT: the flat
// buttons (the bar's 前翻 and 后翻) take no theme, the others keep theirs.
TEST(Win32ThemeTest, AFlatButtonTakesNoThemeAndAPushButtonKeepsIts) {
  CommonControls6 common_controls;
  ASSERT_TRUE(common_controls.active());
  if (!::IsAppThemed()) GTEST_SKIP() << "no visual style is active";
  const std::string picture = BmpFile(300, 60);
  WindowDesign design = TestBar(picture);
  design.controls.push_back(conformance::Control("推按钮", ControlKind::Button, {200, 5, 60, 20}, "确定"));
  Win32Platform platform;
  const WindowHandle bar = platform.CreateDesignedWindow(design, [](const Event&) {});
  const HWND flat = FindControl(StateOf(bar), "按钮")->hwnd;
  const HWND push = FindControl(StateOf(bar), "推按钮")->hwnd;
  EXPECT_EQ(::GetWindowTheme(flat), nullptr);
  EXPECT_NE(::GetWindowTheme(push), nullptr);
}

}  // namespace
}  // namespace ime::win32
