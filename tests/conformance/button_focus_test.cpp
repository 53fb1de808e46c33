// Where the keyboard focus goes when the user clicks a push button, the same on
// every backend: a dialog's button takes it, as the stock button does when it is
// pressed; a button of a window that never activates leaves it where it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {

TEST_F(WindowContract, AClickOnAPushButtonGivesItTheFocusUnlessItsWindowNeverActivates) {
  const WindowHandle dialog = Create(TestDialog());
  host_->Pump();
  ASSERT_EQ(platform().GetForegroundWindow(), dialog);
  ASSERT_EQ(platform().FocusedControl(dialog), "词语框");

  host_->Click(dialog, "确定");
  EXPECT_EQ(platform().FocusedControl(dialog), "确定");
  EXPECT_EQ(Count(EventKind::Click, "确定"), 1);

  platform().SetControlFocus(dialog, "词语框");
  const WindowHandle pad = Create(TestPad());
  host_->Pump();
  host_->Click(pad, "按钮1");
  EXPECT_EQ(Count(EventKind::Click, "按钮1"), 1);
  EXPECT_EQ(platform().GetForegroundWindow(), dialog);
  EXPECT_EQ(platform().FocusedControl(dialog), "词语框");
  EXPECT_EQ(platform().FocusedControl(pad), "");
  platform().DestroyWindow(pad);
  platform().DestroyWindow(dialog);
}

}  // namespace
}  // namespace ime::conformance
