// Sliders inside group boxes, and windows that never take the foreground: the
// same on every backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {

// A dialog with a slider from 1 to 20 (page 5, line 1, at 10) in a group box.
WindowDesign SliderDialog() {
  WindowDesign design;
  design.name = "滑块窗";
  design.caption = "滑块窗";
  design.style = WindowStyle::Dialog;
  design.place = {420, 120, 360, 200};
  design.back_colour = 0x00ECECEC;
  design.controls.push_back(Control("组", ControlKind::GroupBox, {10, 10, 330, 90}, "语音徽墨"));
  ControlDesign slider = Control("滑块", ControlKind::Slider, {13, 41, 208, 24});
  slider.parent = "组";
  slider.slider = SliderDesign{1, 20, 5, 1, 10};
  design.controls.push_back(slider);
  design.controls.push_back(Control("退出", ControlKind::Button, {250, 120, 96, 24}, "退出设置"));
  return design;
}

class SliderContract : public WindowContract {
 protected:
  EventHandler Closing() {
    return [this](const Event& event) {
      events_.push_back(event);
      if (event.kind == EventKind::CloseRequest) platform().DestroyWindow(event.window);
    };
  }
  WindowHandle Modal() const { return events_.empty() ? 0 : events_.back().window; }
  std::vector<int> Changes() const {
    std::vector<int> positions;
    for (const Event& event : events_) {
      if (event.kind == EventKind::SliderChanged && event.control == "滑块") positions.push_back(event.arg);
    }
    return positions;
  }
};

TEST_F(SliderContract, TheProgramSetsThePositionInsideTheRangeAndNoChangeIsReported) {
  const WindowHandle window = Create(SliderDialog());
  host_->Pump();
  EXPECT_EQ(platform().GetSliderPosition(window, "滑块"), 10);
  std::vector<int> read;
  for (int wanted : {7, 25, 0, -3, 20, 1}) {
    platform().SetSliderPosition(window, "滑块", wanted);
    read.push_back(platform().GetSliderPosition(window, "滑块"));
  }
  host_->Pump();
  EXPECT_EQ(read, (std::vector<int>{7, 20, 1, 1, 20, 1}));
  EXPECT_TRUE(Changes().empty());
  // A control inside a group box is placed inside it.
  const Rect group = platform().GetControlRect(window, "组");
  EXPECT_EQ(platform().GetControlRect(window, "滑块"), (Rect{13, 41, 208, 24}));
  EXPECT_EQ(group, (Rect{10, 10, 330, 90}));
  platform().DestroyWindow(window);
}

TEST_F(SliderContract, TheKeysMoveAFocusedSliderByItsStepsAndEveryMoveIsReported) {
  host_->ScriptModalStep([&] {
    platform().SetControlFocus(Modal(), "滑块");
    host_->PressKey(kVkRight, 0);
  });
  for (unsigned key : {kVkHome, kVkLeft, kVkEnd, kVkRight, kVkPrior, kVkUp, kVkNext, kVkDown}) {
    host_->ScriptModalStep([&, key] { host_->PressKey(key, 0); });
  }
  int last = 0;
  host_->ScriptModalStep([&] {
    last = platform().GetSliderPosition(Modal(), "滑块");
    host_->RequestClose(Modal());
  });
  platform().ShowModalWindow(SliderDialog(), Closing(), 0);
  // Left at 1 and Right at 20 move nothing, and report nothing.
  EXPECT_EQ(Changes(), (std::vector<int>{11, 1, 20, 15, 14, 19, 20}));
  EXPECT_EQ(last, 20);
}

// A window that never activates: clicks on its buttons leave the foreground
// window where it is, and each click is reported.
TEST_F(SliderContract, AWindowThatNeverActivatesLeavesTheForegroundWhereItIs) {
  const WindowHandle front = Create(SliderDialog());
  host_->Pump();
  platform().SetControlFocus(front, "滑块");
  host_->Pump();
  ASSERT_EQ(platform().GetForegroundWindow(), front);

  const WindowHandle keypad = Create(TestPad());
  host_->Pump();
  EXPECT_TRUE(platform().IsWindowVisible(keypad));
  EXPECT_EQ(platform().GetForegroundWindow(), front);
  host_->Click(keypad, "按钮1");
  host_->Click(keypad, "按钮12");
  EXPECT_EQ(platform().GetForegroundWindow(), front);
  EXPECT_EQ(Count(EventKind::Click, "按钮1"), 1);
  EXPECT_EQ(Count(EventKind::Click, "按钮12"), 1);
  EXPECT_EQ(platform().FocusedControl(front), "滑块");
  platform().DestroyWindow(keypad);
  platform().DestroyWindow(front);
}

}  // namespace
}  // namespace ime::conformance
