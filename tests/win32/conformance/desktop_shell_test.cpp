// How the Windows backend meets the desktop's shell: the notification-area
// icon when the taskbar comes late, anew or too busy to answer, documents and web pages opened by
// the desktop's shell for the user, and the flat page buttons under visual
// styles.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <functional>
#include <map>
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

// The shell as a program started at logon may meet it: for a while it answers
// no call, because there is no taskbar yet or because the taskbar is too busy
// to answer in time, and then it answers. It holds icons as the real one does:
// an add of an icon it holds fails, and so do a change or a delete of one it
// does not hold. What it takes it passes on to the real shell, which shows it.
class LogonShell {
 public:
  // `unanswered`: how many calls it leaves unanswered, failing them with
  // `error`; kUntilTaskbar: all until the taskbar comes. `lands`: a call it
  // leaves unanswered takes effect all the same, later.
  static constexpr int kUntilTaskbar = -1;
  LogonShell(WindowState& window, DWORD error, int unanswered, bool lands)
      : window_(window),
        error_(error),
        unanswered_(unanswered),
        lands_(lands),
        shell_(std::exchange(window.notify_icon,
                             [this](DWORD message, NOTIFYICONDATAA* data) { return Call(message, data); })) {}
  ~LogonShell() { window_.notify_icon = std::move(shell_); }
  LogonShell(const LogonShell&) = delete;
  LogonShell& operator=(const LogonShell&) = delete;
  // Explorer has made the taskbar and tells every top-level window.
  void Come(HWND window) {
    unanswered_ = 0;
    ::SendMessageA(window, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  }
  std::vector<NotifyCall> TakeCalls() { return std::exchange(calls_, {}); }
  // The icons it holds: their tips by icon id.
  const std::map<UINT, std::string>& icons() const { return icons_; }

 private:
  BOOL Call(DWORD message, NOTIFYICONDATAA* data) {
    const bool holds = icons_.count(data->uID) != 0;
    const bool takes = message == NIM_ADD ? !holds : holds;
    const bool answers = unanswered_ == 0;
    if (unanswered_ > 0) --unanswered_;
    if (takes && (answers || lands_)) {
      if (message == NIM_DELETE) {
        icons_.erase(data->uID);
      } else {
        icons_[data->uID] = data->szTip;
      }
      shell_(message, data);
    }
    const bool done = answers && takes;
    calls_.push_back({message, data->szTip, done});
    if (!done) ::SetLastError(answers ? ERROR_INVALID_PARAMETER : error_);
    return done ? TRUE : FALSE;
  }

  WindowState& window_;
  DWORD error_;
  int unanswered_;
  bool lands_;
  std::function<BOOL(DWORD, NOTIFYICONDATAA*)> shell_;  // the real one, put back at the end
  std::map<UINT, std::string> icons_;
  std::vector<NotifyCall> calls_;
};

// Runs the thread's messages until `done` holds or `limit` milliseconds have passed.
void RunMessagesUntil(Win32Platform& platform, DWORD limit, const std::function<bool()>& done) {
  const DWORD start = ::GetTickCount();
  while (!done() && ::GetTickCount() - start < limit) {
    platform.ProcessPendingMessages();
    ::Sleep(5);
  }
}

// An icon the shell did not take at the start comes with the taskbar that
// Explorer makes, or with a retry on the window's timer where the taskbar was
// there but did not answer in time; either way the shell ends with one icon,
// the latest one the program wanted. The end deletes it, also where the
// program does not know the shell took it.
TEST(Win32TrayTest, AnIconTheShellDidNotTakeAtTheStartIsHeldOnceAndDeletedAtTheEnd) {
  enum class Then { TaskbarComes, Retries, Ends };
  struct Case {
    const char* name;
    DWORD error;       // the error of a call the shell leaves unanswered
    int unanswered;    // how many it leaves so
    bool lands;        // whether such a call takes effect all the same
    Then then;         // what follows the two adds that failed
    std::vector<NotifyCall> calls;  // the calls after those two, until then
    bool held;         // the program knows the shell holds the icon
    const char* shown; // the tip of the icon the shell holds; null: none
  };
  constexpr int kUntilTaskbar = LogonShell::kUntilTaskbar;
  const std::vector<Case> cases = {
      {"no taskbar until Explorer makes it", ERROR_FILE_NOT_FOUND, kUntilTaskbar, false, Then::TaskbarComes,
       {{NIM_ADD, "Sorvane 2", true}}, true, "Sorvane 2"},
      {"a busy taskbar takes the add late", ERROR_TIMEOUT, 2, true, Then::Retries,
       {{NIM_ADD, "Sorvane 2", false}, {NIM_MODIFY, "Sorvane 2", true}}, true, "Sorvane 2"},
      {"a busy taskbar loses the add, then answers", ERROR_TIMEOUT, 3, false, Then::Retries,
       {{NIM_ADD, "Sorvane 2", false}, {NIM_MODIFY, "Sorvane 2", false}, {NIM_ADD, "Sorvane 2", true}}, true,
       "Sorvane 2"},
      {"a busy taskbar takes the add late, the program ends first", ERROR_TIMEOUT, 2, true, Then::Ends, {}, false,
       "Sorvane"},
      {"no taskbar until the program ends", ERROR_FILE_NOT_FOUND, kUntilTaskbar, false, Then::Ends, {}, false,
       nullptr},
  };
  Win32Platform platform;
  const std::string picture = BmpFile(300, 60);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const WindowHandle bar = platform.CreateDesignedWindow(TestBar(picture), [](const Event&) {});
    const HWND hwnd = reinterpret_cast<HWND>(bar);
    {
      WindowState& state = *StateOf(bar);
      state.tray_retry_first = 20;
      state.tray_retry_longest = 80;
      LogonShell shell(state, row.error, row.unanswered, row.lands);

      platform.SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
      platform.SetTrayIcon(bar, IcoFile({16}), "Sorvane 2");
      EXPECT_EQ(shell.TakeCalls(),
                (std::vector<NotifyCall>{{NIM_ADD, "Sorvane", false}, {NIM_ADD, "Sorvane 2", false}}));
      const std::string failed_add = "SetTrayIcon: Shell_NotifyIconA(NIM_ADD) failed (error " +
                                     std::to_string(row.error) + ")";
      EXPECT_EQ(TakeReportedProblems(), (std::vector<std::string>{failed_add, failed_add}));

      if (row.then == Then::TaskbarComes) shell.Come(hwnd);
      if (row.then == Then::Retries) RunMessagesUntil(platform, 10000, [&] { return state.tray_held; });
      EXPECT_EQ(shell.TakeCalls(), row.calls);
      EXPECT_EQ(state.tray_held, row.held);
      const bool shown = row.shown != nullptr;
      std::map<UINT, std::string> icons;
      if (shown) icons[kTrayIconId] = row.shown;
      EXPECT_EQ(shell.icons(), icons);
      EXPECT_EQ(TrayIconShown(hwnd), shown);
      EXPECT_EQ(TakeReportedProblems(), std::vector<std::string>{});

      platform.RemoveTrayIcon(bar);
      EXPECT_EQ(shell.TakeCalls(), (std::vector<NotifyCall>{{NIM_DELETE, "", shown}}));
      EXPECT_EQ(shell.icons(), (std::map<UINT, std::string>{}));
      EXPECT_FALSE(TrayIconShown(hwnd));

      // Once removed, neither a later taskbar nor the timer brings it back.
      shell.Come(hwnd);
      RunMessagesUntil(platform, 300, [] { return false; });
      EXPECT_EQ(shell.TakeCalls(), std::vector<NotifyCall>{});
      EXPECT_EQ(TakeReportedProblems(), std::vector<std::string>{});
    }
    platform.DestroyWindow(bar);
  }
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

// What became of the desktop browser objects that a test gave out.
struct BrowserVisits {
  int made = 0;
  int alive = 0;
  int asked_for_services = 0;
};

// The browser object of a desktop window that was found but offers no
// services: the first step from it towards the desktop's shell fails.
class BrowserWithoutServices final : public IDispatch {
 public:
  explicit BrowserWithoutServices(BrowserVisits& visits) : visits_(visits) {
    ++visits_.made;
    ++visits_.alive;
  }
  ~BrowserWithoutServices() { --visits_.alive; }
  BrowserWithoutServices(const BrowserWithoutServices&) = delete;
  BrowserWithoutServices& operator=(const BrowserWithoutServices&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IServiceProvider)) ++visits_.asked_for_services;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  BrowserVisits& visits_;
  ULONG references_ = 1;
};

// The desktop's shell is asked first; the program opens a document or a page
// itself only where the shell's list of windows holds no desktop window, never
// where the desktop's shell, once found, failed.
TEST_F(Win32OpenTest, TheProgramOpensItselfOnlyWhereNoDesktopShellAnswers) {
  BrowserVisits visits;
  const DesktopFinder no_desktop_window = [] { return ComPtr<IDispatch>(); };
  const DesktopFinder desktop_without_services = [&visits] {
    ComPtr<IDispatch> found;
    *found.Out() = new BrowserWithoutServices(visits);
    return found;
  };
  struct Case {
    const char* name;
    bool page;              // OpenWebPage, else OpenDocument
    DesktopFinder desktop;  // what the shell's list of windows gives; none: the whole route is replaced
    DesktopOpen outcome;    // what the route through the desktop's shell comes to
    bool opened;            // what the call returns
    bool by_program;        // the program opened it itself
  };
  const std::vector<Case> cases = {
      {"文档由桌面打开", false, {}, DesktopOpen::Opened, true, false},
      {"文档桌面失败", false, {}, DesktopOpen::Failed, false, false},
      {"文档无桌面", false, {}, DesktopOpen::NoDesktopShell, true, true},
      {"文档无桌面窗口", false, no_desktop_window, DesktopOpen::NoDesktopShell, true, true},
      {"文档桌面无服务", false, desktop_without_services, DesktopOpen::Failed, false, false},
      {"网页由桌面打开", true, {}, DesktopOpen::Opened, true, false},
      {"网页桌面失败", true, {}, DesktopOpen::Failed, false, false},
      {"网页无桌面", true, {}, DesktopOpen::NoDesktopShell, true, true},
      {"网页无桌面窗口", true, no_desktop_window, DesktopOpen::NoDesktopShell, true, true},
      {"网页桌面无服务", true, desktop_without_services, DesktopOpen::Failed, false, false},
  };
  std::vector<std::string> by_program;
  std::vector<std::string> not_by_program;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string batch = Batch(row.name);
    std::vector<std::string> asked;
    std::vector<DesktopOpen> outcomes;
    platform_.set_desktop_opener([&](std::string_view target) {
      asked.emplace_back(target);
      outcomes.push_back(row.desktop ? OpenAsDesktopUser(target, row.desktop) : row.outcome);
      return outcomes.back();
    });
    EXPECT_EQ(row.page ? platform_.OpenWebPage(batch) : platform_.OpenDocument(batch), row.opened);
    EXPECT_EQ(asked, std::vector<std::string>{batch});
    EXPECT_EQ(outcomes, std::vector<DesktopOpen>{row.outcome});
    (row.by_program ? by_program : not_by_program).push_back(batch);
  }
  // The browser objects found were asked for the way on, and let go.
  EXPECT_EQ(visits.made, 2);
  EXPECT_EQ(visits.asked_for_services, 2);
  EXPECT_EQ(visits.alive, 0);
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
