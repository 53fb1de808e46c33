// Simulated keys and the key state reads: keybd_event, GetAsyncKeyState with its
// "pressed since the last read" bit, GetKeyState with the Caps Lock toggle.
#include <gtest/gtest.h>

#include <memory>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

constexpr int kDown = 0x8000;
constexpr unsigned kKey = kVkF1 + 7;  // F8: no character, no hotkey, no toggle

class KeyState : public ::testing::Test {
 protected:
  Platform& platform() { return host_->platform(); }
  void Key(unsigned virtual_key, bool down) {
    platform().keybd_event(static_cast<unsigned char>(virtual_key), 0, down ? 0 : kKeyEventKeyUp, 0);
    host_->Pump();
  }
  // Reads the key's async state until it reads 0; at most a few times.
  void Drain(unsigned virtual_key) {
    for (int i = 0; i < 4 && platform().GetAsyncKeyState(virtual_key) != 0; ++i) {
    }
  }

  std::unique_ptr<Host> host_ = MakeHost();
};

TEST_F(KeyState, AsyncStateShowsTheKeyDownAndAPressSinceTheLastRead) {
  Drain(kKey);
  Key(kKey, true);
  EXPECT_NE(platform().GetAsyncKeyState(kKey) & kDown, 0);
  EXPECT_EQ(platform().GetAsyncKeyState(kKey), kDown);  // the press was read: only "down" is left
  Key(kKey, false);
  EXPECT_EQ(platform().GetAsyncKeyState(kKey), 0);

  Key(kKey, true);
  Key(kKey, false);
  EXPECT_EQ(platform().GetAsyncKeyState(kKey), 1);  // up now, pressed since the last read
  EXPECT_EQ(platform().GetAsyncKeyState(kKey), 0);
}

TEST_F(KeyState, CapsLockPressFlipsTheToggleBit) {
  const int before = platform().GetKeyState(kVkCapital) & 1;
  for (int expected : {1 - before, before}) {
    Key(kVkCapital, true);
    Key(kVkCapital, false);
    EXPECT_EQ(platform().GetKeyState(kVkCapital), expected);
    EXPECT_NE(platform().GetAsyncKeyState(kVkCapital), 0);
    EXPECT_EQ(platform().GetAsyncKeyState(kVkCapital), 0);
  }
}

}  // namespace
}  // namespace ime::conformance
