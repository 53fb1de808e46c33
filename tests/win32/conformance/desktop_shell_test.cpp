// How the Windows backend meets the desktop's shell: the notification-area
// icon when the taskbar comes late or anew, documents and web pages opened by
// the desktop's shell for the user, and the flat page buttons under visual
// styles.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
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

bool WriteTextFile(const std::string& path, const std::string& text) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                     written == text.size();
  ::CloseHandle(file);
  return whole;
}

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
  explicit LateTaskbar(WindowState& window)
      : window_(window),
        shell_(std::exchange(window.notify_icon, [this](DWORD message, NOTIFYICONDATAA* data) -> BOOL {
          const BOOL done = there_ ? ::Shell_NotifyIconA(message, data) : FALSE;
          if (!there_) ::SetLastError(ERROR_FILE_NOT_FOUND);
          calls_.push_back({message, data->szTip, done != FALSE});
          return done;
        })) {}
  ~LateTaskbar() { window_.notify_icon = std::move(shell_); }
  LateTaskbar(const LateTaskbar&) = delete;
  LateTaskbar& operator=(const LateTaskbar&) = delete;
  // Explorer has made the taskbar and tells every top-level window.
  void Come(HWND window) {
    there_ = true;
    ::SendMessageA(window, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  }
  std::vector<NotifyCall> TakeCalls() { return std::exchange(calls_, {}); }

 private:
  WindowState& window_;
  std::function<BOOL(DWORD, NOTIFYICONDATAA*)> shell_;  // the real one, put back at the end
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
  EXPECT_EQ(taskbar.TakeCalls(),
            (std::vector<NotifyCall>{{NIM_ADD, "Sorvane", false}, {NIM_ADD, "Sorvane 2", false}}));
  EXPECT_FALSE(state.tray_held);
  const std::vector<std::string> reports = TakeReportedProblems();
  ASSERT_EQ(reports.size(), 2u);
  for (const std::string& report : reports) {
    EXPECT_EQ(report.rfind("SetTrayIcon: Shell_NotifyIconA(NIM_ADD) failed", 0), 0u) << report;
  }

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

// --- Documents and web pages -----------------------------------------------------------

// Batch files in a directory whose name is Chinese and holds a blank. Opened, a
// batch file leaves a mark beside itself: a file of its own name with ".txt".
class Win32OpenTest : public ::testing::Test {
 protected:
  Win32OpenTest() {
    char base[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof base, base);
    directory_ = std::string(base) + "打开 文档_" + std::to_string(::GetCurrentProcessId()) + "_" +
                 std::to_string(::GetTickCount());
    ::CreateDirectoryA(directory_.c_str(), nullptr);
  }
  ~Win32OpenTest() override {
    for (const std::string& file : files_) ::DeleteFileA(file.c_str());
    ::RemoveDirectoryA(directory_.c_str());
  }

  // The full path of a new batch file `name`.bat.
  std::string Batch(const std::string& name) {
    const std::string path = directory_ + "\\" + name + ".bat";
    const std::string text = "@echo opened> \"%~dpn0.txt\"\r\n";
    EXPECT_TRUE(WriteTextFile(path, text)) << path;
    files_.push_back(path);
    files_.push_back(Mark(path));
    return path;
  }
  static std::string Mark(const std::string& batch) { return batch.substr(0, batch.size() - 4) + ".txt"; }
  static bool Marked(const std::string& batch) {
    return ::GetFileAttributesA(Mark(batch).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Whether the batch files leave their marks within a while: a program is
  // started without waiting for it.
  static bool MarksAppear(const std::vector<std::string>& batches) {
    for (int waited = 0; waited < 20000; waited += 100) {
      bool all = true;
      for (const std::string& batch : batches) all = all && Marked(batch);
      if (all) return true;
      ::Sleep(100);
    }
    return false;
  }

  Win32Platform platform_;

 private:
  std::string directory_;
  std::vector<std::string> files_;
};

TEST_F(Win32OpenTest, TheDesktopsShellOpensADocumentForTheUser) {
  const std::string batch = Batch("词库");
  ASSERT_EQ(OpenAsDesktopUser(batch), DesktopOpen::Opened);
  EXPECT_TRUE(MarksAppear({batch}));
}

// The desktop's shell is asked first; the program opens a document or a page
// itself only where no desktop shell answers, never where the shell failed.
TEST_F(Win32OpenTest, TheProgramOpensItselfOnlyWhereNoDesktopShellAnswers) {
  struct Case {
    const char* name;
    bool page;             // OpenWebPage, else OpenDocument
    DesktopOpen desktop;   // what the desktop's shell did
    bool opened;           // what the call returns
    bool by_program;       // the program opened it itself
  };
  const std::vector<Case> cases = {
      {"文档由桌面打开", false, DesktopOpen::Opened, true, false},
      {"文档桌面失败", false, DesktopOpen::Failed, false, false},
      {"文档无桌面", false, DesktopOpen::NoDesktopShell, true, true},
      {"网页由桌面打开", true, DesktopOpen::Opened, true, false},
      {"网页桌面失败", true, DesktopOpen::Failed, false, false},
      {"网页无桌面", true, DesktopOpen::NoDesktopShell, true, true},
  };
  std::vector<std::string> by_program;
  std::vector<std::string> not_by_program;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string batch = Batch(row.name);
    std::vector<std::string> asked;
    platform_.set_desktop_opener([&](std::string_view target) {
      asked.emplace_back(target);
      return row.desktop;
    });
    EXPECT_EQ(row.page ? platform_.OpenWebPage(batch) : platform_.OpenDocument(batch), row.opened);
    EXPECT_EQ(asked, std::vector<std::string>{batch});
    (row.by_program ? by_program : not_by_program).push_back(batch);
  }
  EXPECT_TRUE(MarksAppear(by_program));
  ::Sleep(1000);
  for (const std::string& batch : not_by_program) EXPECT_FALSE(Marked(batch)) << batch;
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
    if (!WriteTextFile(path_, manifest)) return;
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
