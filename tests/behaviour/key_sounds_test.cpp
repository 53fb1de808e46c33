// The key sound clips, the tracked Caps Lock state and the letter test.
#include <string>
#include <vector>

#include "data/assets.h"
#include "engine/key_sounds.h"
#include "tests/behaviour/bar_fixture.h"

namespace ime::testing {
namespace {

// The bytes of a data file by its name; empty for "".
std::string AssetBytes(std::string_view file) {
  if (file.empty()) return {};
  for (const data::Asset& asset : data::Assets()) {
    if (asset.file == file) return std::string(asset.bytes);
  }
  ADD_FAILURE() << "no data file " << file;
  return {};
}

class KeySounds : public BarTest {
 protected:
  template <class F>
  void InProgram(F&& f) {
    ASSERT_TRUE(desktop.RunInProcess(*copy_.platform, f));
  }
  int CapsLock() {
    int on = -1;
    InProgram([&] { on = IsCapsLockOn(*copy_.program); });
    return on;
  }

  Copy& copy_ = Launch();
  sim::Application& app_ = desktop.CreateApplication("记事本");
};

TEST_F(KeySounds, EachDigitAndOperatorPlaysItsOwnClipAndAnyOtherTextTheEmptyOne) {
  struct Case {
    std::string key;
    std::string clip_file;  // under data/; "" for the empty clip
  };
  const Case cases[] = {
      {"0", "clips/key_0.wav"},        {"1", "clips/key_1.wav"},     {"2", "clips/key_2.wav"},
      {"3", "clips/key_3.wav"},        {"4", "clips/key_4.wav"},     {"5", "clips/key_5.wav"},
      {"6", "clips/key_6.wav"},        {"7", "clips/key_7.wav"},     {"8", "clips/key_8.wav"},
      {"9", "clips/key_9.wav"},        {"\xA1\xAA", "clips/key_dash.wav"},  // —
      {"+", "clips/key_plus.wav"},     {"-", "clips/key_minus.wav"}, {"*", "clips/key_times.wav"},
      {"/", "clips/key_divide.wav"},   {".", "clips/key_point.wav"},
      {"\xA3\xBD", "clips/key_equals.wav"},  // ＝
      {"a", ""}, {"", ""}, {"10", ""}, {" ", ""}, {"=", ""}, {"\xA1\xAA\xA1\xAA", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key text \"" + c.key + "\"");
    InProgram([&] { PlayKeySound(*copy_.program, c.key); });
    ASSERT_FALSE(desktop.clips_played().empty());
    EXPECT_EQ(desktop.clips_played().back(), AssetBytes(c.clip_file));
  }
  EXPECT_EQ(desktop.clips_played().size(), std::size(cases));  // once each
}

TEST_F(KeySounds, MainKeyboardMinusAndKeypadMinusPlayDifferentClips) {
  InProgram([&] {
    PlayKeySound(*copy_.program, "\xA1\xAA");
    PlayKeySound(*copy_.program, "-");
  });
  ASSERT_EQ(desktop.clips_played().size(), 2u);
  EXPECT_NE(desktop.clips_played()[0], desktop.clips_played()[1]);
}

TEST(IsLetterKey, OneAsciiLetterOfEitherCase) {
  struct Case {
    std::string key;
    int letter;
  };
  const Case cases[] = {
      {"a", 1}, {"Z", 1}, {"m", 1}, {"ab", 0}, {"1", 0}, {"", 0}, {"\xA1\xAA", 0} /* — */,
      {"\xA3\xC1", 0} /* full-width Ａ */, {"@", 0}, {"[", 0}, {"`", 0}, {"{", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLetterKey(c.key), c.letter) << "\"" << c.key << "\"";
}

TEST_F(KeySounds, CapsLockIsReadOnceThenTrackedByPresses) {
  struct Step {
    int presses;  // Caps Lock presses before the call
    bool held;    // Caps Lock goes down before the call and up only while the call waits
    int result;
  };
  struct Case {
    const char* what;
    bool light_on;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"light on, key up: 1 at once", true, {{0, false, 1}}},
      {"light off: 0", false, {{0, false, 0}}},
      {"held at the first call: the toggle state after that press", false, {{0, true, 1}}},
      {"a press before the first call is read, not counted", false, {{1, false, 1}, {0, false, 1}}},
      {"one press between calls flips, none keeps", false, {{0, false, 0}, {1, false, 1}, {0, false, 1}, {1, false, 0}}},
      {"two presses between calls flip once: inverted against the keyboard", false, {{0, false, 0}, {2, false, 1}}},
      {"held while tracking: one flip after the release", true, {{0, false, 1}, {0, true, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy_.program->globals.caps_lock_known = 0;
    copy_.program->globals.caps_lock_on = 0;
    desktop.SetCapsLock(c.light_on);
    for (const Step& step : c.steps) {
      for (int i = 0; i < step.presses; ++i) desktop.PressKey(kVkCapital);
      if (step.held) {
        desktop.HoldKey(kVkCapital);
        desktop.ReleaseKeyAfterReads(kVkCapital, 3);
      }
      EXPECT_EQ(CapsLock(), step.result);
      EXPECT_FALSE(desktop.IsKeyDown(kVkCapital));  // a held key was waited for
      EXPECT_EQ(copy_.program->globals.caps_lock_known, 1);
    }
  }
}

TEST_F(KeySounds, CapsLockHeldWithNoReleaseToComeFailsInsteadOfWaitingForever) {
  desktop.HoldKey(kVkCapital);
  EXPECT_THROW(CapsLock(), std::logic_error);
}

// Records, at each read of a key's toggle state, whether the program's thread
// then shares the input state of the foreground application's thread.
class ToggleReadsSeen final : public sim::SimPlatform {
 public:
  using SimPlatform::SimPlatform;
  int GetKeyState(unsigned virtual_key) override {
    const ThreadId foreground = desktop().ThreadOf(desktop().foreground());
    attached_at_reads.push_back(desktop().InputAttached(GetCurrentThreadId(), foreground));
    return SimPlatform::GetKeyState(virtual_key);
  }
  std::vector<bool> attached_at_reads;
};

// The toggle state belongs to the input state of the application the keys go
// to: the first read shares it for the read's duration only.
TEST_F(BarTest, TheFirstCapsLockReadSharesTheForegroundApplicationsInputForTheReadOnly) {
  ToggleReadsSeen& platform = desktop.NewProcessAs<ToggleReadsSeen>();
  Program program(platform);
  ASSERT_TRUE(desktop.RunInProcess(platform, [&] { LaunchProgram(program); }));
  sim::Application& app = desktop.CreateApplication("记事本");
  desktop.SetCapsLock(true);
  platform.attached_at_reads.clear();
  std::vector<int> results;
  ASSERT_TRUE(desktop.RunInProcess(platform, [&] {
    results.push_back(IsCapsLockOn(program));
    results.push_back(IsCapsLockOn(program));
  }));
  EXPECT_EQ(results, (std::vector<int>{1, 1}));
  EXPECT_EQ(platform.attached_at_reads, std::vector<bool>{true});
  EXPECT_FALSE(desktop.InputAttached(sim::Desktop::ProcessThread(platform.id()), desktop.ThreadOf(app.window())));
}

}  // namespace
}  // namespace ime::testing
