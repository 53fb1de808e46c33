// System hotkeys and the delivery of WM_HOTKEY to a window's installed callback.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// Checks that a window's registered system hotkey reaches the callback installed for kWmHotkey,
// with the id as wparam and the packed modifiers and key as lparam. The HotkeyDelivery fixture
// makes one bar window per test, and more on request, and records each callback call as a Delivery
// in a vector. It presses keys through the Host and pumps messages after each press, so every
// delivery is complete before the test checks it. The cases cover exact modifier matching,
// unregistering, one holder per key combination, re-registering an id, a message that comes before
// any callback, callbacks filtered by message number, and the release of hotkeys when a window is
// destroyed.
constexpr unsigned kKeyJ = 'J';
constexpr unsigned kKeyK = 'K';

// One recorded call of a message callback; the defaulted == lets a vector of expected deliveries
// be compared field by field in EXPECT_EQ.
struct Delivery {
  WindowHandle window = 0;
  unsigned message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  bool operator==(const Delivery&) const = default;
};

// Lets gtest print a Delivery in failure output; message and lparam are shown in hex, and the
// stream is set back to decimal after each so later fields and output are not affected.
std::ostream& operator<<(std::ostream& out, const Delivery& d) {
  return out << "{window " << d.window << ", message 0x" << std::hex << d.message << ", wparam " << std::dec
             << d.wparam << ", lparam 0x" << std::hex << d.lparam << std::dec << "}";
}

// Packs the lparam a hotkey message is expected to carry: << binds tighter than |, so the
// modifiers sit in the low bits and the key in bits 16 and up; for 'J' (0x4A) with no modifiers
// the result is 0x4A0000.
std::intptr_t HotkeyLparam(unsigned modifiers, unsigned virtual_key) {
  return static_cast<std::intptr_t>(modifiers | virtual_key << 16);
}

class HotkeyDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = MakeHost();
    // window_ is the window most tests register on; any other window comes from MakeWindow and is
    // listed in windows_ as well.
    window_ = MakeWindow("热键窗口甲");
  }

  void TearDown() override {
    // Destroying a window releases its hotkeys, so the next test finds the keys free.
    for (WindowHandle window : windows_) platform().DestroyWindow(window);
  }

  Platform& platform() { return host_->platform(); }

  WindowHandle MakeWindow(const std::string& name) {
    WindowDesign design;
    design.name = name;
    design.caption = name;
    design.style = WindowStyle::Bar;
    // Windows are placed 140 pixels apart by their index, so the first starts at left 20 and the
    // second at left 160.
    design.place = Rect{20 + 140 * static_cast<int>(windows_.size()), 20, 120, 30};
    ControlDesign label;
    label.name = "标签";
    label.place = Rect{0, 0, 120, 30};
    design.controls.push_back(label);
    // The event handler ignores every event; the tests observe only the message callbacks
    // installed through Record.
    WindowHandle window = platform().CreateDesignedWindow(design, [](const Event&) {});
    windows_.push_back(window);
    return window;
  }

  // Records every call of the window's callback for the message number into `into`.
  void Record(WindowHandle window, std::vector<Delivery>& into, unsigned message = kWmHotkey) {
    // The lambda holds `into` by reference, so the vector must still exist whenever the callback
    // runs; it returns 1 for each message.
    platform().InstallMessageCallback(
        window, message, [&into](WindowHandle w, unsigned m, std::uintptr_t wparam, std::intptr_t lparam) {
          into.push_back(Delivery{w, m, wparam, lparam});
          return std::intptr_t{1};
        });
  }

  // The Pump after the key means any hotkey message has already been handled when Press returns,
  // so a test can check the recorded vectors straight after.
  void Press(unsigned virtual_key, unsigned modifiers = 0) {
    host_->PressKey(virtual_key, modifiers);
    host_->Pump();
  }

  std::unique_ptr<Host> host_;
  std::vector<WindowHandle> windows_;
  WindowHandle window_ = 0;
  std::vector<Delivery> got_;
};

TEST_F(HotkeyDelivery, RegisteredKeyReachesTheCallbackWithItsIdAndKey) {
  ASSERT_TRUE(platform().RegisterHotKey(window_, 7, 0, kKeyJ));
  Record(window_, got_);
  Press(kKeyJ);
  EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 7, HotkeyLparam(0, kKeyJ)}}));
}

// Each case first presses J with a modifier set other than the registered one, including a
// superset (Shift+Control against Shift), and expects nothing; then it presses with exactly the
// registered set and expects one delivery.
TEST_F(HotkeyDelivery, ModifiersMatchExactly) {
  struct Case {
    unsigned registered;
    unsigned pressed;
  };
  const Case cases[] = {
      {0, kModShift},
      {0, kModControl},
      {kModShift, 0},
      {kModShift, kModShift | kModControl},
  };
  Record(window_, got_);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "registered " << c.registered << ", pressed " << c.pressed);
    // Cleared per case, so each expectation sees only that case's presses.
    got_.clear();
    ASSERT_TRUE(platform().RegisterHotKey(window_, 1, c.registered, kKeyJ));
    Press(kKeyJ, c.pressed);
    EXPECT_TRUE(got_.empty());
    Press(kKeyJ, c.registered);
    EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 1, HotkeyLparam(c.registered, kKeyJ)}}));
    // Unregistering id 1 frees J, so the next case can register it again under the same id.
    ASSERT_TRUE(platform().UnregisterHotKey(window_, 1));
  }
}

TEST_F(HotkeyDelivery, UnregisteredKeyIsNoLongerDelivered) {
  ASSERT_TRUE(platform().RegisterHotKey(window_, 3, 0, kKeyJ));
  Record(window_, got_);
  EXPECT_TRUE(platform().UnregisterHotKey(window_, 3));
  Press(kKeyJ);
  EXPECT_TRUE(got_.empty());
  // A second unregister of the same id, and one of an id never registered, both report false.
  EXPECT_FALSE(platform().UnregisterHotKey(window_, 3));
  EXPECT_FALSE(platform().UnregisterHotKey(window_, 99));
}

// A combination that is already held is refused for the same id, for another id and for another
// window; only another modifier set of J is accepted. After the holder unregisters, the other
// window can take plain J and gets the next press.
TEST_F(HotkeyDelivery, HeldCombinationCannotBeRegisteredAgain) {
  WindowHandle other = MakeWindow("热键窗口乙");
  std::vector<Delivery> other_got;
  Record(window_, got_);
  Record(other, other_got);
  ASSERT_TRUE(platform().RegisterHotKey(window_, 1, 0, kKeyJ));
  EXPECT_FALSE(platform().RegisterHotKey(window_, 1, 0, kKeyJ));
  EXPECT_FALSE(platform().RegisterHotKey(window_, 2, 0, kKeyJ));
  EXPECT_FALSE(platform().RegisterHotKey(other, 1, 0, kKeyJ));
  EXPECT_TRUE(platform().RegisterHotKey(other, 1, kModShift, kKeyJ));  // another combination of the key

  Press(kKeyJ);
  EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 1, HotkeyLparam(0, kKeyJ)}}));
  EXPECT_TRUE(other_got.empty());

  got_.clear();
  ASSERT_TRUE(platform().UnregisterHotKey(window_, 1));
  ASSERT_TRUE(platform().RegisterHotKey(other, 2, 0, kKeyJ));
  Press(kKeyJ);
  EXPECT_TRUE(got_.empty());
  EXPECT_EQ(other_got, (std::vector<Delivery>{{other, kWmHotkey, 2, HotkeyLparam(0, kKeyJ)}}));
}

// Registering id 1 again with K replaces J: J no longer delivers, K does, and J can then be
// registered under another id.
TEST_F(HotkeyDelivery, SameIdOnTheSameWindowTakesTheNewKey) {
  Record(window_, got_);
  ASSERT_TRUE(platform().RegisterHotKey(window_, 1, 0, kKeyJ));
  ASSERT_TRUE(platform().RegisterHotKey(window_, 1, 0, kKeyK));
  Press(kKeyJ);
  EXPECT_TRUE(got_.empty());
  Press(kKeyK);
  EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 1, HotkeyLparam(0, kKeyK)}}));
  EXPECT_TRUE(platform().RegisterHotKey(window_, 2, 0, kKeyJ));  // the old key is free again
}

TEST_F(HotkeyDelivery, MessageBeforeTheCallbackIsInstalledIsNotHandled) {
  ASSERT_TRUE(platform().RegisterHotKey(window_, 5, 0, kKeyJ));
  // This press is handled while no callback is installed; the Pump after Record shows that the
  // message is not kept and replayed, so only the second press is recorded.
  Press(kKeyJ);
  Record(window_, got_);
  host_->Pump();
  EXPECT_TRUE(got_.empty());
  Press(kKeyJ);
  EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 5, HotkeyLparam(0, kKeyJ)}}));
}

TEST_F(HotkeyDelivery, CallbackGetsOnlyItsOwnMessageNumber) {
  std::vector<Delivery> chars;
  Record(window_, got_);
  // A second callback on the same window for kWmChar; hotkey presses must reach only the kWmHotkey
  // callback, in the order of the presses.
  Record(window_, chars, kWmChar);
  ASSERT_TRUE(platform().RegisterHotKey(window_, 1, 0, kKeyJ));
  ASSERT_TRUE(platform().RegisterHotKey(window_, 2, 0, kKeyK));
  Press(kKeyJ);
  Press(kKeyK);
  EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 1, HotkeyLparam(0, kKeyJ)},
                                         {window_, kWmHotkey, 2, HotkeyLparam(0, kKeyK)}}));
  EXPECT_TRUE(chars.empty());
}

TEST_F(HotkeyDelivery, DestroyingTheWindowReleasesItsHotkeys) {
  WindowHandle other = MakeWindow("热键窗口乙");
  ASSERT_TRUE(platform().RegisterHotKey(other, 1, 0, kKeyJ));
  platform().DestroyWindow(other);
  // Removed from windows_ so that TearDown does not destroy it a second time.
  std::erase(windows_, other);
  Record(window_, got_);
  ASSERT_TRUE(platform().RegisterHotKey(window_, 1, 0, kKeyJ));
  Press(kKeyJ);
  EXPECT_EQ(got_, (std::vector<Delivery>{{window_, kWmHotkey, 1, HotkeyLparam(0, kKeyJ)}}));
}

}  // namespace
}  // namespace ime::conformance
