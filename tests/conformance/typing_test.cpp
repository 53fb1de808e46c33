// What typing into a window rests on: the threads of windows, attaching input
// states, and posted messages reaching the window one by one, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

struct Posted {
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  bool operator==(const Posted&) const = default;
};

class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDesign design;
    design.name = "打字窗口";
    design.caption = design.name;
    design.style = WindowStyle::Bar;
    design.place = Rect{40, 40, 120, 30};
    window_ = platform().CreateDesignedWindow(design, [](const Event&) {});
  }
  void TearDown() override { platform().DestroyWindow(window_); }
  Platform& platform() { return host_->platform(); }

  std::unique_ptr<Host> host_ = MakeHost();
  WindowHandle window_ = 0;
};

TEST_F(Typing, TheProgramsWindowBelongsToItsOwnThread) {
  const ThreadId own = platform().GetCurrentThreadId();
  EXPECT_NE(own, 0u);
  EXPECT_EQ(platform().GetWindowThreadProcessId(window_), own);
  EXPECT_EQ(platform().GetWindowThreadProcessId(0), 0u);
  EXPECT_FALSE(platform().AttachThreadInput(own, own, true));  // a thread is not attached to itself
}

TEST_F(Typing, PostedCharactersArriveOneByOneInOrder) {
  std::vector<Posted> got;
  platform().InstallMessageCallback(window_, kWmChar,
                                    [&got](WindowHandle, unsigned, std::uintptr_t wparam, std::intptr_t lparam) {
                                      got.push_back(Posted{wparam, lparam});
                                      return std::intptr_t{0};
                                    });
  for (unsigned char byte : std::string("\xD6\xD0" "a")) {
    EXPECT_TRUE(platform().PostMessageA(window_, kWmChar, byte, 1));
  }
  EXPECT_TRUE(got.empty());  // posted: nothing is handled before the loop runs
  host_->Pump();
  EXPECT_EQ(got, (std::vector<Posted>{{0xD6, 1}, {0xD0, 1}, {'a', 1}}));
}

// The program's windows are made with the A functions: ANSI windows. A
// character of PostMessageW reaches one in the system's code page, a
// double-byte character as two messages, lead byte first.
TEST_F(Typing, TheProgramsWindowIsAnAnsiWindowAndGetsWideCharactersAsItsBytes) {
  EXPECT_FALSE(platform().IsWindowUnicode(window_));
  EXPECT_FALSE(platform().IsWindowUnicode(0));
  std::vector<Posted> got;
  platform().InstallMessageCallback(window_, kWmChar,
                                    [&got](WindowHandle, unsigned, std::uintptr_t wparam, std::intptr_t lparam) {
                                      got.push_back(Posted{wparam, lparam});
                                      return std::intptr_t{0};
                                    });
  for (char16_t unit : std::u16string(u"中a")) EXPECT_TRUE(platform().PostMessageW(window_, kWmChar, unit, 1));
  host_->Pump();
  EXPECT_EQ(got, (std::vector<Posted>{{0xD6, 1}, {0xD0, 1}, {'a', 1}}));
}

}  // namespace
}  // namespace ime::conformance
