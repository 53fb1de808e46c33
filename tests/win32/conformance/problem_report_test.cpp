// Every test of the Windows backend fails when the backend reported a problem
// that the test did not take itself (misuse, a failed system call, an exception
// caught at an entry from Windows). Also the backend's reports of misuse and
// failures, and its catching of exceptions at the entries from Windows.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/win32_platform.h"

namespace ime::win32 {
namespace {

// The tests of the backend itself; the shared conformance suite provokes failed
// calls on purpose and checks their results, not the reports.
bool IsBackendTest(const ::testing::TestInfo& test) {
  const std::string file = test.file();
  return file.find("tests/win32/") != std::string::npos || file.find("tests\\win32\\") != std::string::npos;
}

class UnexpectedReports final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { TakeReportedProblems(); }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::vector<std::string> reported = TakeReportedProblems();
    if (!IsBackendTest(test)) return;
    for (const std::string& text : reported) ADD_FAILURE() << "the backend reported: " << text;
  }
};

// Installed before the tests run (gtest_main runs them after static set-up).
const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedReports);
  return true;
}();

WindowDesign SmallBar() {
  WindowDesign design;
  design.name = "小条";
  design.caption = "小条";
  design.style = WindowStyle::Bar;
  design.place = {50, 50, 120, 30};
  ControlDesign label;
  label.name = "标签";
  label.kind = ControlKind::Label;
  label.place = {0, 0, 120, 30};
  label.caption = "五笔";
  design.controls.push_back(label);
  MenuDesign menu;
  menu.name = "菜单";
  MenuItemDesign item;
  item.name = item.caption = "甲";
  menu.items.push_back(item);
  design.menus.push_back(menu);
  return design;
}

class ProblemReportTest : public ::testing::Test {
 protected:
  WindowHandle Create() {
    return platform_.CreateDesignedWindow(SmallBar(), [this](const Event& event) {
      events_.push_back(event.kind);
      if (throw_on_ && *throw_on_ == event.kind) throw std::runtime_error("handler failed");
    });
  }
  std::string Name(WindowHandle window) { return Describe(reinterpret_cast<HWND>(window)); }

  Win32Platform platform_;
  std::vector<EventKind> events_;
  std::optional<EventKind> throw_on_;  // the event whose handler throws
};

TEST_F(ProblemReportTest, MisuseIsReportedAndGivesTheEmptyValue) {
  const WindowHandle bar = Create();
  const WindowHandle gone = Create();
  platform_.DestroyWindow(gone);
  TakeReportedProblems();

  platform_.SetCaption(bar, "xyz", "a");
  EXPECT_EQ(platform_.GetCaption(gone, "标签"), "");
  platform_.SetMenuChecked(bar, "乙", true);
  platform_.PopupMenuAt(bar, "没有的菜单", 10, 10);
  EXPECT_EQ(platform_.TextWidth(bar, "标签", "a"), -1);
  EXPECT_FALSE(platform_.GetDragAnywhere(gone));
  const std::vector<std::string> expected = {
      "SetCaption: no control 'xyz' in " + Name(bar),
      "GetCaption: " + Name(gone) + " is not a live window of this program",
      "SetMenuChecked: no menu item '乙' in " + Name(bar),
      "PopupMenu: no menu '没有的菜单' in " + Name(bar),
      "TextWidth: control '标签' is not a canvas",
      "GetDragAnywhere: " + Name(gone) + " is not a live window of this program",
  };
  EXPECT_EQ(TakeReportedProblems(), expected);
}

TEST_F(ProblemReportTest, AHotkeyHeldElsewhereFailsAndIsReported) {
  const WindowHandle first = Create();
  const WindowHandle second = Create();
  ASSERT_TRUE(platform_.RegisterHotKey(first, 1, 0, VK_F9));
  EXPECT_FALSE(platform_.RegisterHotKey(second, 7, 0, VK_F9));
  const std::vector<std::string> reported = TakeReportedProblems();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].rfind("RegisterHotKey id 7 (modifiers 0, key 120): RegisterHotKey failed (error ", 0), 0u)
      << reported[0];
  EXPECT_TRUE(platform_.UnregisterHotKey(first, 1));
}

TEST_F(ProblemReportTest, AnExceptionInAMessageCallbackIsReportedAndTheWindowGoesOn) {
  const WindowHandle bar = Create();
  int calls = 0;
  platform_.InstallMessageCallback(bar, WM_APP + 3, [&](WindowHandle, unsigned, std::uintptr_t w, std::intptr_t) {
    ++calls;
    if (w == 1) throw std::runtime_error("callback failed");
    return std::intptr_t{5};
  });
  EXPECT_EQ(::SendMessageA(reinterpret_cast<HWND>(bar), WM_APP + 3, 1, 0), 0);
  EXPECT_EQ(TakeReportedProblems(), std::vector<std::string>{"window procedure: exception: callback failed"});
  EXPECT_EQ(::SendMessageA(reinterpret_cast<HWND>(bar), WM_APP + 3, 0, 0), 5);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(::IsWindow(reinterpret_cast<HWND>(bar)));
}

TEST_F(ProblemReportTest, AnExceptionInAnEventHandlerIsReportedAndTheProgramGoesOn) {
  const WindowHandle bar = Create();
  throw_on_ = EventKind::LeftDown;
  HWND label = FindControl(StateOf(bar), "标签")->hwnd;
  // Through the control's procedure (a press on the label) and the window's (a
  // press on the window itself), both posted so that they come from the loop.
  ::PostMessageA(label, WM_LBUTTONDOWN, 0, 0);
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_LBUTTONDOWN, 0, 0);
  ::PostMessageA(reinterpret_cast<HWND>(bar), WM_CLOSE, 0, 0);
  platform_.ProcessPendingMessages();
  const std::vector<EventKind> seen = {EventKind::Created, EventKind::LeftDown, EventKind::LeftDown,
                                       EventKind::CloseRequest};
  EXPECT_EQ(events_, seen);
  const std::vector<std::string> expected = {"control procedure: exception: handler failed",
                                             "window procedure: exception: handler failed"};
  EXPECT_EQ(TakeReportedProblems(), expected);
}

TEST(ProblemReportFileTest, AFileThatCannotBeWrittenIsReported) {
  Win32Platform platform;
  EXPECT_FALSE(platform.WriteWholeFile("Z:\\no such directory\\x.txt", "a"));
  const std::vector<std::string> reported = TakeReportedProblems();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].rfind("WriteWholeFile: CreateFileA failed (error ", 0), 0u) << reported[0];
}

// A failure repeated at every key must not grow the list without end.
TEST(ProblemReportListTest, KeepsTheLatestHundredReports) {
  TakeReportedProblems();
  for (int i = 0; i < 250; ++i) ReportProblem("repeated " + std::to_string(i));
  const std::vector<std::string> reported = TakeReportedProblems();
  ASSERT_EQ(reported.size(), 100u);
  EXPECT_EQ(reported.front(), "repeated 150");
  EXPECT_EQ(reported.back(), "repeated 249");
}

}  // namespace
}  // namespace ime::win32
