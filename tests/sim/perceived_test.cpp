// The desktop's one ordered log of what the user perceives of the programs,
// beside the logs of each kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/desktop.h"

namespace ime::sim {
namespace {

using Kind = Perceived::Kind;

TEST(SimPerceived, SpeechClipsTypingAndKeysInTheOrderTheProgramMadeThem) {
  Desktop desktop;
  desktop.SetInstalledVoices({"voice"});
  SimPlatform& process = desktop.NewProcess();
  Application& editor = desktop.CreateApplication("editor");
  Application& other = desktop.CreateApplication("other");
  const std::unique_ptr<Voice> voice = process.CreateVoice();
  ASSERT_NE(voice, nullptr);

  process.PostMessageA(editor.window(), kWmChar, 'a', 1);
  process.PostMessageA(editor.window(), kWmChar, 'b', 1);  // joins the one before
  voice->Speak("ab");
  voice->SetRate(3);  // not perceived
  process.PlayWaveClip("RIFF1");
  process.PostMessageA(editor.window(), kWmChar, 'c', 1);
  process.PostMessageA(other.window(), kWmChar, 'd', 1);  // another window: an entry of its own
  process.keybd_event(kVkBack, 0, 0, 0);
  process.keybd_event(kVkBack, 0, kKeyEventKeyUp, 0);
  process.PostMessageA(editor.window(), kWmKeyDown, kVkReturn, 1);
  process.PostMessageA(editor.window(), kWmKeyUp, kVkReturn, 1);
  // The user's own keys are not the program's doing.
  desktop.PressKey(kVkA);
  desktop.RunUntilIdle();

  const std::vector<Perceived> expected = {
      {Kind::Typed, "ab", 0, editor.window()},   {Kind::Speech, "ab"},
      {Kind::Clip, "RIFF1"},                     {Kind::Typed, "c", 0, editor.window()},
      {Kind::Typed, "d", 0, other.window()},     {Kind::KeyDown, "", kVkBack, 0},
      {Kind::KeyUp, "", kVkBack, 0},             {Kind::KeyDown, "", kVkReturn, editor.window()},
      {Kind::KeyUp, "", kVkReturn, editor.window()}};
  EXPECT_EQ(desktop.perceived(), expected);

  // The logs of each kind keep their records.
  EXPECT_EQ(desktop.clips_played(), std::vector<std::string>{"RIFF1"});
  EXPECT_EQ(editor.typed(), "abc");
  ASSERT_FALSE(desktop.speech_log().empty());
  EXPECT_EQ(desktop.speech_log().back().action, SpeechAction::SetRate);

  desktop.ClearPerceived();
  EXPECT_TRUE(desktop.perceived().empty());
  EXPECT_EQ(desktop.clips_played().size(), 1u);
}

// A character posted as UTF-16 is logged in GBK, to a Unicode window or an
// ANSI one alike, and joins the characters posted before it.
TEST(SimPerceived, WideCharactersAreLoggedInGbk) {
  Desktop desktop;
  SimPlatform& process = desktop.NewProcess();
  Application& notes = desktop.CreateApplication("notes");
  notes.SetUnicode();
  process.PostMessageA(notes.window(), kWmChar, 'a', 1);
  process.PostMessageW(notes.window(), kWmChar, u'\u5DE5', 1);  // 工
  Application& editor = desktop.CreateApplication("editor");
  process.PostMessageW(editor.window(), kWmChar, u'\u5DE5', 1);
  desktop.RunUntilIdle();
  const std::vector<Perceived> expected = {{Kind::Typed, "a\xB9\xA4", 0, notes.window()},
                                           {Kind::Typed, "\xB9\xA4", 0, editor.window()}};
  EXPECT_EQ(desktop.perceived(), expected);
  EXPECT_EQ(notes.unicode_typed(), u"a\u5DE5");
  EXPECT_EQ(editor.typed(), "\xB9\xA4");
}

}  // namespace
}  // namespace ime::sim
