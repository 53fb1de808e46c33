// What only the Windows backend has, checked against the real window system:
// the bar's window styles and stacking, painting, fonts and pointers, icons and
// pictures from memory, the loop, the exit, files and speech. The contract both
// backends keep is in tests/conformance.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/win32_platform.h"
#include "tests/conformance/test_windows.h"
#include "tests/win32/conformance/user_actions.h"

namespace ime::win32 {
namespace {

using conformance::BmpFile;
using conformance::MouseAt;
using conformance::IcoFile;
using conformance::TestBar;
using conformance::TestDialog;

// The same limits as the host's pump; here timer messages also count as traffic.
constexpr DWORD kIdleMilliseconds = 100;
constexpr DWORD kPumpLimitMilliseconds = 3000;

// --- Input --------------------------------------------------------------------------

void ClickAt(POINT point, DWORD down, DWORD up) {
  MouseAt(point, down);
  MouseAt(point, up);
}

// Each test gets a new platform and a record of every event from the windows it creates.
class Win32PlatformTest : public ::testing::Test {
 protected:
  WindowHandle Create(const WindowDesign& design) {
    return platform_.CreateDesignedWindow(design, [this](const Event& event) { events_.push_back(event); });
  }

  void Pump() {
    const DWORD start = ::GetTickCount();
    for (;;) {
      platform_.ProcessPendingMessages();
      if (::GetTickCount() - start > kPumpLimitMilliseconds) return;
      if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMilliseconds, QS_ALLINPUT) == WAIT_TIMEOUT) return;
    }
  }

  // An empty control counts the window's own events; the bools add as 0 or 1.
  int Count(EventKind kind, const std::string& control = "") const {
    int count = 0;
    for (const Event& event : events_) count += event.kind == kind && event.control == control;
    return count;
  }

  // The centre of a control on the screen.
  POINT CentreOf(WindowHandle window, const char* control) {
    // The control's place is in client coordinates and is converted to the screen for MouseAt.
    const Rect place = platform_.GetControlRect(window, control);
    POINT point{place.left + place.width / 2, place.top + place.height / 2};
    ::ClientToScreen(reinterpret_cast<HWND>(window), &point);
    return point;
  }

  // The reports the test provoked, in order; the rest of the reports must be none.
  void ExpectReports(const std::vector<std::string>& expected) { EXPECT_EQ(TakeReportedProblems(), expected); }

  Win32Platform platform_;
  std::vector<Event> events_;
  // The 300×60 BMP bytes given to each TestBar.
  std::string picture_ = BmpFile(300, 60);
};


// The dialog is made foreground first. Creating the bar and clicking its label and button must
// deliver the events without moving the foreground.
TEST_F(Win32PlatformTest, ABarNeverTakesTheForeground) {
  const WindowHandle dialog = Create(TestDialog());
  ::SetForegroundWindow(reinterpret_cast<HWND>(dialog));
  Pump();
  const HWND foreground = ::GetForegroundWindow();
  ASSERT_EQ(foreground, reinterpret_cast<HWND>(dialog));
  const WindowHandle bar = Create(TestBar(picture_));
  Pump();
  EXPECT_EQ(::GetForegroundWindow(), foreground);
  const LONG_PTR ex_style = ::GetWindowLongPtrA(reinterpret_cast<HWND>(bar), GWL_EXSTYLE);
  EXPECT_TRUE(ex_style & WS_EX_NOACTIVATE);
  EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
  EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);

  ClickAt(CentreOf(bar, "标签"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  ClickAt(CentreOf(bar, "按钮"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  EXPECT_EQ(Count(EventKind::LeftDown, "标签"), 1);
  EXPECT_EQ(Count(EventKind::Click, "按钮"), 1);
  EXPECT_EQ(::GetForegroundWindow(), foreground);
}


TEST_F(Win32PlatformTest, LaterControlsLieAboveEarlierOnes) {
  const WindowHandle bar = Create(TestBar(picture_));
  // Client coordinates of the bar, where ChildWindowFromPointEx looks. The label must win where it
  // overlaps the picture box.
  POINT point{20, 10};  // inside both the picture box and the label
  HWND hwnd = reinterpret_cast<HWND>(bar);
  HWND top = ::ChildWindowFromPointEx(hwnd, point, CWP_SKIPINVISIBLE);
  EXPECT_EQ(top, FindControl(StateOf(bar), "标签")->hwnd);
}


TEST_F(Win32PlatformTest, ALabelPaintsInItsColours) {
  const WindowHandle bar = Create(TestBar(picture_));
  HWND label = FindControl(StateOf(bar), "标签")->hwnd;
  HDC dc = ::GetDC(label);
  // Sent directly with the label's DC: the handler sets the DC's colours and returns the brush for
  // the background.
  const auto brush = reinterpret_cast<HBRUSH>(::SendMessageA(reinterpret_cast<HWND>(bar), WM_CTLCOLORSTATIC,
                                                              reinterpret_cast<WPARAM>(dc),
                                                              reinterpret_cast<LPARAM>(label)));
  EXPECT_EQ(::GetTextColor(dc), RGB(0xFF, 0, 0));
  EXPECT_EQ(::GetBkColor(dc), RGB(0xC0, 0xC0, 0xC0));
  LOGBRUSH logbrush{};
  ASSERT_TRUE(::GetObjectA(brush, sizeof logbrush, &logbrush));
  EXPECT_EQ(logbrush.lbColor, RGB(0xC0, 0xC0, 0xC0));
  ::ReleaseDC(label, dc);

  auto font = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
  LOGFONTA logfont{};
  ASSERT_TRUE(::GetObjectA(font, sizeof logfont, &logfont));
  // A negative height is the character height in pixels.
  EXPECT_EQ(logfont.lfHeight, -14);
  EXPECT_EQ(logfont.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(logfont.lfWeight, FW_NORMAL);
  EXPECT_STREQ(logfont.lfFaceName, "宋体");
}

TEST_F(Win32PlatformTest, TheInsideOfAGroupBoxTakesTheWindowsColour) {
  WindowDesign design;
  design.name = "组窗";
  design.caption = "组窗";
  design.style = WindowStyle::Dialog;
  design.place = {420, 120, 300, 160};
  // The grey has equal parts, so its byte order does not matter for the RGB comparison.
  design.back_colour = 0x00ECECEC;
  design.controls.push_back(conformance::Control("组", ControlKind::GroupBox, {10, 10, 260, 90}, "语音徽墨"));
  const WindowHandle window = Create(design);
  HWND group = FindControl(StateOf(window), "组")->hwnd;
  // Erased into a black bitmap: the middle of the box shows the window's colour.
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 260, 90);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 260, 90};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ::SendMessageA(group, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  // The box was filled black first, so a pixel left unpainted would still read black. (130, 50) is
  // near the middle of the 260×90 box.
  EXPECT_EQ(::GetPixel(dc, 130, 50), RGB(0xEC, 0xEC, 0xEC));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

TEST_F(Win32PlatformTest, TheHandPointerShowsOverAHandLabelOnly) {
  const WindowHandle bar = Create(TestBar(picture_));
  HWND label = FindControl(StateOf(bar), "标签")->hwnd;
  HWND button = FindControl(StateOf(bar), "按钮")->hwnd;
  HCURSOR hand = ::LoadCursorA(nullptr, IDC_HAND);
  ::SendMessageA(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(::GetCursor(), hand);
  // The label returns TRUE and sets the hand; the button, tested first, leaves the cursor as it
  // was.
  EXPECT_TRUE(::SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(::GetCursor(), hand);
}


TEST_F(Win32PlatformTest, DialogControlsReportTheirEvents) {
  const WindowHandle dialog = Create(TestDialog());
  Pump();
  // Setting the text raises one TextChanged.
  platform_.SetCaption(dialog, "词语框", "中文");
  EXPECT_EQ(platform_.GetCaption(dialog, "词语框"), "中文");
  EXPECT_EQ(Count(EventKind::TextChanged, "词语框"), 1);
  ClickAt(CentreOf(dialog, "确定"), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump();
  EXPECT_EQ(Count(EventKind::Click, "确定"), 1);
  HWND slider = FindControl(StateOf(dialog), "滑块")->hwnd;
  ::SendMessageA(slider, TBM_SETPOS, TRUE, 7);
  ::SendMessageA(reinterpret_cast<HWND>(dialog), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7),
                 reinterpret_cast<LPARAM>(slider));
  ASSERT_EQ(Count(EventKind::SliderChanged, "滑块"), 1);
  EXPECT_EQ(events_.back().arg, 7);
}

TEST_F(Win32PlatformTest, AnEditBoxTakesADoubleByteCharacterSentAsTwoBytes) {
  const WindowHandle dialog = Create(TestDialog());
  HWND edit = FindControl(StateOf(dialog), "词语框")->hwnd;
  const std::string text = "中a";
  // Each byte goes as its own WM_CHAR. The edit box must join the two bytes of 中 into one
  // character.
  for (char byte : text) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(byte), 1);
  Pump();
  EXPECT_EQ(platform_.GetCaption(dialog, "词语框"), "中a");
  ::SendMessageA(edit, WM_KEYDOWN, VK_LEFT, 0);
  ASSERT_EQ(Count(EventKind::KeyDown, "词语框"), 1);
  EXPECT_EQ(events_.back().arg, VK_LEFT);
}


TEST_F(Win32PlatformTest, AnIconIsMadeFromTheBestImageOfAnIcoFile) {
  // One ICO file with a 32 and a 16 pixel image; each size asked for must give an icon of that
  // width.
  const std::string ico = IcoFile({32, 16});
  for (int size : {16, 32}) {
    HICON icon = IconFromIcoFile(ico, size, size);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
  // Empty, truncated and one-byte-short files give no icon.
  EXPECT_EQ(IconFromIcoFile("", 16, 16), nullptr);
  EXPECT_EQ(IconFromIcoFile(ico.substr(0, 30), 16, 16), nullptr);
  EXPECT_EQ(IconFromIcoFile(ico.substr(0, ico.size() - 1), 16, 16), nullptr);
}

TEST_F(Win32PlatformTest, APictureIsMadeFromTheBytesOfABmpFile) {
  HBITMAP bitmap = BitmapFromBmpFile(BmpFile(301, 48));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ::GetObjectA(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 301);
  EXPECT_EQ(info.bmHeight, 48);
  ::DeleteObject(bitmap);
  const std::string bmp = BmpFile(4, 4);
  EXPECT_EQ(BitmapFromBmpFile(bmp.substr(0, bmp.size() - 1)), nullptr);
  // Replacing the file's first two bytes makes it unreadable as a BMP.
  EXPECT_EQ(BitmapFromBmpFile("XX" + bmp.substr(2)), nullptr);

  const WindowHandle bar = Create(TestBar(picture_));
  HWND box = FindControl(StateOf(bar), "图片框")->hwnd;
  EXPECT_NE(::SendMessageA(box, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}


// Whether the notification area shows the window's icon: changing an icon that
// is not there fails.
bool TrayIconShown(WindowHandle window) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = reinterpret_cast<HWND>(window);
  data.uID = kTrayIconId;
  // The same check as the host's, with uFlags zero from the value-initialisation.
  return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

TEST_F(Win32PlatformTest, TheTrayIconIsAddedAgainWhenExplorerStartsAgain) {
  const WindowHandle bar = Create(TestBar(picture_));
  platform_.SetTrayIcon(bar, IcoFile({32, 16}), "Sorvane");
  ASSERT_TRUE(TrayIconShown(bar));
  const HICON icon = StateOf(bar)->tray_icon.get();
  // A new Explorer shows no icon of ours until we add it again.
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = reinterpret_cast<HWND>(bar);
  data.uID = kTrayIconId;
  // Deleting the icon directly imitates a new Explorer that does not show it.
  ASSERT_TRUE(::Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_FALSE(TrayIconShown(bar));
  ::SendMessageA(reinterpret_cast<HWND>(bar), ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconShown(bar));
  EXPECT_EQ(StateOf(bar)->tray_icon.get(), icon);
  EXPECT_EQ(StateOf(bar)->tray_tip, "Sorvane");
  // Once removed, it stays away.
  platform_.RemoveTrayIcon(bar);
  ::SendMessageA(reinterpret_cast<HWND>(bar), ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_FALSE(TrayIconShown(bar));
}

TEST_F(Win32PlatformTest, ACanvasWithoutAFontMeasuresIn12PixelSongti) {
  const WindowHandle bar = Create(TestBar(picture_));
  HDC dc = FindControl(StateOf(bar), "画板")->canvas->dc.get();
  LOGFONTA font{};
  ASSERT_TRUE(::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font));
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_STREQ(font.lfFaceName, "宋体");

  // 6 pixels a single-byte character, 12 a double-byte one (measured under
  // wine64 with the AR PL UMing 宋体).
  std::string forty;
  for (int i = 0; i < 20; ++i) forty += "中文";
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0}, {"a", 6}, {"中", 12}, {"1.工 2.戈 ", 6 * 6 + 2 * 12}, {forty, 40 * 12}};
  for (const auto& [text, width] : cases) EXPECT_EQ(platform_.TextWidth(bar, "画板", text), width) << text;

  // A control that is not a canvas gives -1 and one report.
  EXPECT_EQ(platform_.TextWidth(bar, "标签", "ab"), -1);
  ExpectReports({"TextWidth: control '标签' is not a canvas"});
}

TEST_F(Win32PlatformTest, AnInstalledCallbackTakesItsMessage) {
  const WindowHandle bar = Create(TestBar(picture_));
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> calls;
  platform_.InstallMessageCallback(bar, WM_APP + 7,
                                   [&](WindowHandle window, unsigned message, std::uintptr_t w, std::intptr_t l) {
                                     EXPECT_EQ(window, bar);
                                     EXPECT_EQ(message, WM_APP + 7u);
                                     calls.emplace_back(w, l);
                                     return std::intptr_t{42};
                                   });
  // A sent message returns the callback's value; the posted one reaches the callback only through
  // Pump, and the order of calls is kept.
  EXPECT_EQ(::SendMessageA(reinterpret_cast<HWND>(bar), WM_APP + 7, 3, 4), 42);
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_APP + 7, 5, 6);
  Pump();
  const std::vector<std::pair<std::uintptr_t, std::intptr_t>> expected = {{3, 4}, {5, 6}};
  EXPECT_EQ(calls, expected);
}

TEST_F(Win32PlatformTest, PendingMessagesAreHandledAndAQuitIsLeftForTheLoop) {
  const WindowHandle bar = Create(TestBar(picture_));
  int calls = 0;
  platform_.InstallMessageCallback(bar, WM_APP + 8, [&](WindowHandle, unsigned, std::uintptr_t, std::intptr_t) {
    ++calls;
    return std::intptr_t{0};
  });
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_APP + 8, 0, 0);
  ::PostQuitMessage(0);
  platform_.ProcessPendingMessages();
  EXPECT_EQ(calls, 1);
  MSG message{};
  // PM_NOREMOVE only looks: the quit must still be in the queue for the loop.
  ASSERT_TRUE(::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_APP + 8, 0, 0);
  // The later message is still handled first because GetMessage returns WM_QUIT only after the
  // queue's other messages.
  platform_.RunMessageLoop();  // handles the message, then returns at the quit
  EXPECT_EQ(calls, 2);
}

TEST(Win32ExitTest, ExitProcessRunsTheCleanupThenEndsWithTheCode) {
  // The block runs in a child process; its exit code and stderr are checked.
  EXPECT_EXIT(
      {
        Win32Platform platform;
        platform.SetExitCleanup([] {
          std::fputs("clean-up ran\n", stderr);
          std::fflush(stderr);
        });
        platform.ExitProcess(3);
      },
      ::testing::ExitedWithCode(3), "clean-up ran");
}

TEST(Win32FileTest, WholeFilesAreWrittenAndReadByteForByte) {
  Win32Platform platform;
  char base[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof base, base);
  const std::string path = std::string(base) + "五笔造词_" + std::to_string(::GetCurrentProcessId()) + ".CK";
  // The length is given explicitly so the embedded NUL and the bytes after it stay in the string.
  const std::string content("\r\nabc 工\0\xFF\r\n", 11);
  ASSERT_TRUE(platform.WriteWholeFile(path, content));
  EXPECT_TRUE(platform.FileExists(path));
  std::string read = "old";
  ASSERT_EQ(platform.ReadWholeFile(path, read), FileRead::Read);
  EXPECT_EQ(read, content);
  ASSERT_TRUE(platform.WriteWholeFile(path, ""));
  ASSERT_EQ(platform.ReadWholeFile(path, read), FileRead::Read);
  EXPECT_EQ(read, "");
  ::DeleteFileA(path.c_str());
  EXPECT_FALSE(platform.FileExists(path));
  read = "kept";
  // A missing file leaves the output string as it was.
  EXPECT_EQ(platform.ReadWholeFile(path, read), FileRead::Missing);
  EXPECT_EQ(read, "kept");
  EXPECT_FALSE(platform.FileExists(std::string(base)));  // a directory is not a file
}

TEST(Win32FileTest, TheProgramDirectoryHoldsTheProgramFile) {
  Win32Platform platform;
  const std::string directory = platform.ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '\\');
  char module[MAX_PATH + 1] = {};
  ::GetModuleFileNameA(nullptr, module, MAX_PATH);
  const std::string program = module;
  // The program file must lie directly in the directory: the prefix matches and no backslash
  // follows it.
  EXPECT_EQ(program.substr(0, directory.size() + 1), directory + "\\");
  EXPECT_EQ(program.find('\\', directory.size() + 1), std::string::npos);
}

TEST(Win32ScreenTest, TheScreenSizeIsTheSystemMetric) {
  Win32Platform platform;
  EXPECT_EQ(platform.ScreenWidth(), ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(platform.ScreenHeight(), ::GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(platform.ScreenWidth(), 0);
}

TEST(Win32VoiceTest, AVoiceThatIsNotInstalledIsNotSelectedAndFailingCallsAreBorne) {
  Win32Platform platform;
  std::unique_ptr<Voice> voice = platform.CreateVoice();
  // Without a speech engine there is nothing to check.
  if (voice == nullptr) GTEST_SKIP() << "no speech engine";
  EXPECT_FALSE(voice->SelectVoice("No Such Voice 无此语音"));
  // After the failed selection these calls are only required to return.
  voice->SetRate(3);
  voice->SetVolume(80);
  voice->Speak("中文");
}

}  // namespace
}  // namespace ime::win32
