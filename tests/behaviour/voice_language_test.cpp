// Windows from Vista on lacks both voices the bar asks for by name: a voice of
// the same language speaks instead, while the selection still counts as failed.
#include <string>
#include <vector>

#include "common/bar_controls.h"
#include "startup/input_mode.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// SetUp gives each voice a language string. A selection by language that fails by name then asks
// for one of these strings, as the later checks of "804" and "409" show.
const std::string kZira = "Microsoft Zira Desktop";      // English (US), the default voice here
const std::string kHuihui = "Microsoft Huihui Desktop";  // Chinese (PRC)

class VoiceLanguage : public BarTest {
 protected:
  void SetUp() override {
    desktop.SetInstalledVoices({kZira, kHuihui});
    // Zira's string lists two values separated by a semicolon. The English fallback asks for "409"
    // and is accepted, so a voice is matched when its list contains the value asked for.
    desktop.SetVoiceLanguage(kZira, "409;9");
    desktop.SetVoiceLanguage(kHuihui, "804");
  }
  // Named selections and selections by language are kept together, in log order. A failed named
  // request is therefore followed directly by its fallback.
  std::vector<sim::SpeechRecord> Selections() {
    std::vector<sim::SpeechRecord> found;
    for (const sim::SpeechRecord& r : desktop.speech_log()) {
      if (r.action == sim::SpeechAction::SelectVoice || r.action == sim::SpeechAction::SelectVoiceOfLanguage) {
        found.push_back(r);
      }
    }
    return found;
  }
  std::string SpokenBy() {
    // Walks the log from its end, so the voice of the latest Speak is returned. With no Speak, the
    // sentinel makes the comparison fail with a readable value.
    for (auto r = desktop.speech_log().rbegin(); r != desktop.speech_log().rend(); ++r) {
      if (r->action == sim::SpeechAction::Speak) return r->voice_name;
    }
    return "no text spoken";
  }
};

TEST_F(VoiceLanguage, ChineseIsSpokenByAChineseVoiceAndEnglishByAnEnglishOne) {
  Copy& copy = Launch();
  desktop.CreateApplication("记事本");
  desktop.PressKey('A');
  desktop.PressKey(kVkSpace);
  desktop.RunUntilIdle();
  EXPECT_EQ(SpokenBy(), kHuihui);

  // The switch runs inside the program's process. The English pair of selections is expected after
  // the Chinese pair.
  desktop.RunInProcess(*copy.platform, [&] { SwitchInputMode(*copy.program, kEnglishMode); });
  desktop.PressKey('H');
  desktop.PressKey(kVkSpace);
  desktop.RunUntilIdle();
  EXPECT_EQ(SpokenBy(), kZira);

  const std::vector<sim::SpeechRecord> selections = Selections();
  // Each language logs two selections: a named request that is refused, then a request by language
  // string that is accepted. The refusal stays recorded even though speech still works.
  ASSERT_EQ(selections.size(), 4u);
  EXPECT_EQ(selections[0].text, kChineseVoice);
  EXPECT_FALSE(selections[0].accepted);
  EXPECT_EQ(selections[1].text, "804");
  EXPECT_TRUE(selections[1].accepted);
  EXPECT_EQ(selections[2].text, kEnglishVoice);
  EXPECT_FALSE(selections[2].accepted);
  EXPECT_EQ(selections[3].text, "409");
  EXPECT_TRUE(selections[3].accepted);
}

// The failed selection still offers the voice package, as when no voice of the
// language is installed.
TEST_F(VoiceLanguage, TheMissingChineseVoiceIsStillOfferedAndWithNoChineseVoiceTheDefaultStays) {
  // With Zira alone, no voice carries the Chinese string, so the fallback fails too. The installer
  // file and the not-installed marker make the program offer the package, and kIdNo declines it.
  desktop.SetInstalledVoices({kZira});
  desktop.WriteProgramFile(Gbk(u8"中文男生朗读语音包.exe"), "MZ");
  desktop.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(u8"语音包＝未安装"));
  desktop.ScriptMessageBoxAnswer(kIdNo);
  Copy& copy = Launch();
  EXPECT_FALSE(copy.exited());
  EXPECT_EQ(desktop.message_boxes().size(), 1u);
  const std::vector<sim::SpeechRecord> selections = Selections();
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_FALSE(selections[1].accepted);
  EXPECT_EQ(selections[1].voice_name, kZira);
}

TEST_F(VoiceLanguage, TheNamedVoiceIsTakenWhereItIsInstalled) {
  // When kChineseVoice itself is installed, the named request succeeds and no fallback is logged.
  // Only one selection exists in total.
  desktop.SetInstalledVoices({kZira, kHuihui, kChineseVoice});
  desktop.SetVoiceLanguage(kChineseVoice, "804");
  Launch();
  const std::vector<sim::SpeechRecord> selections = Selections();
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_TRUE(selections[0].accepted);
  EXPECT_EQ(selections[0].voice_name, kChineseVoice);
}

}  // namespace
}  // namespace ime::testing
