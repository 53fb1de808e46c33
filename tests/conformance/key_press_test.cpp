// A key pressed by the program goes through the system's keyboard input: a
// hotkey of the key takes it, and the key is up again afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// Checks that Platform::PressVirtualKey sends a key through the system's keyboard input. One
// hotkey is registered for each key on a bar window, and each press must reach the callback of its
// hotkey exactly once. GetAsyncKeyState must also show the key as up afterwards. The Host is made
// in the member initializer, so it exists before SetUp uses it, and the callback appends each
// wparam id to ids_ in the order the presses arrive.
class KeyPress : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDesign design;
    design.name = "按键窗口";
    design.caption = design.name;
    design.style = WindowStyle::Bar;
    design.place = Rect{40, 40, 120, 30};
    window_ = platform().CreateDesignedWindow(design, [](const Event&) {});
    platform().InstallMessageCallback(window_, kWmHotkey,
                                      [this](WindowHandle, unsigned, std::uintptr_t wparam, std::intptr_t) {
                                        ids_.push_back(static_cast<int>(wparam));
                                        return std::intptr_t{0};
                                      });
  }
  void TearDown() override { platform().DestroyWindow(window_); }
  Platform& platform() { return host_->platform(); }

  std::unique_ptr<Host> host_ = MakeHost();
  WindowHandle window_ = 0;
  std::vector<int> ids_;
};

TEST_F(KeyPress, EachPressReachesTheHotkeyOfItsKeyOnceAndLeavesTheKeyUp) {
  const struct {
    unsigned key;
    int id;
  } keys[] = {{'J', 71}, {kVkDelete, 72}, {kVkUp, 73}, {kVkReturn, 74}};
  for (const auto& k : keys) ASSERT_TRUE(platform().RegisterHotKey(window_, k.id, 0, k.key)) << k.key;
  for (const auto& k : keys) {
    platform().PressVirtualKey(k.key);
    host_->Pump();
    // Only the 0x8000 "down" bit is checked; the low bit, "pressed since the last read", may still
    // be set after the press.
    EXPECT_EQ(platform().GetAsyncKeyState(k.key) & 0x8000, 0) << k.key;
  }
  EXPECT_EQ(ids_, (std::vector<int>{71, 72, 73, 74}));
  for (const auto& k : keys) platform().UnregisterHotKey(window_, k.id);
}

}  // namespace
}  // namespace ime::conformance
