// The bar's start-up sequence: the voice package offers, the settings as they
// are read back, the mode and speech switch with their colours and ticks, the
// voice chosen at the Backspace row, and a start where nothing can be written.
#include <climits>
#include <optional>

#include "common/bar_controls.h"
#include "data/assets.h"
#include "engine/hotkeys.h"
#include "common/settings.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// Voice names that the simulated desktop reports. Voice selections in the speech log are compared
// with these exact texts.
const std::string kChinese = "Microsoft Simplified Chinese";
const std::string kSam = "Microsoft Sam";

// StartTest reads the bar's state through the launched copy's own platform. It seeds files in the
// shared desktop's program directory before Launch, so each test controls what the start-up finds
// there.
class StartTest : public BarTest {
 protected:
  std::string Caption(Copy& copy, const char* control) {
    return copy.platform->GetCaption(copy.bar(), control);
  }
  std::uint32_t Colour(Copy& copy, const char* control) {
    return copy.platform->GetTextColour(copy.bar(), control);
  }
  // Menu items are found by their GBK caption, so a u8 item name must go through Gbk first, as
  // every other text here does.
  bool Ticked(Copy& copy, const std::u8string& item) { return copy.platform->IsMenuChecked(copy.bar(), Gbk(item)); }
  // Keeps only the records of one action from the desktop's speech log, in the order the calls
  // were made. Index 0 is therefore the first such call of the start-up.
  std::vector<sim::SpeechRecord> Speech(sim::SpeechAction action) {
    std::vector<sim::SpeechRecord> found;
    for (const sim::SpeechRecord& r : desktop.speech_log())
      if (r.action == action) found.push_back(r);
    return found;
  }
  // Settings are stored as GBK bytes, the encoding the program reads them in. Passing an empty
  // text creates an existing but empty file, which is not the same as having no file.
  void WriteSettings(const std::u8string& content) { desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(content)); }
  // The voice-package offers depend on this file existing. When it is started, the start shows up
  // in started_programs under this path.
  void PutInstaller() { desktop.WriteProgramFile(Gbk(u8"中文男生朗读语音包.exe"), "MZ"); }
  std::string Marker() { return desktop.ReadProgramFile(Gbk(u8"是否安装语音包.txt")); }
  bool MarkerHidden() { return desktop.IsFileHidden(desktop.ProgramFilePath(Gbk(u8"是否安装语音包.txt"))); }
  // Every message box the program shows is recorded, so the count is the number of prompts so far.
  std::size_t Prompts() { return desktop.message_boxes().size(); }
};

// With no settings file, the defaults that are written (rate 10 and volume 10) reach the engine as
// rate 0 and volume 50. This fits rate = setting − 10 and volume = setting × 5, as in
// RateAndVolumeComeFromTheirSettings.
TEST_F(StartTest, FirstStartInAnEmptyDirectoryRunsInWubiWithSpeechHintRateZeroAndVolumeFifty) {
  Copy& copy = Launch();
  EXPECT_EQ(Caption(copy, kModeLabel), Gbk(u8"五笔"));
  EXPECT_EQ(Colour(copy, kModeLabel), 0x00FF00FFu);
  EXPECT_TRUE(Ticked(copy, u8"五笔"));
  EXPECT_FALSE(Ticked(copy, u8"拼音"));
  EXPECT_FALSE(Ticked(copy, u8"英文"));
  EXPECT_EQ(copy.program->globals.dictionary_text, data::WubiDictionary());

  EXPECT_EQ(Caption(copy, kSpeechLabel), Gbk(u8"发音"));
  EXPECT_EQ(Colour(copy, kSpeechLabel), 0x000000FFu);
  EXPECT_TRUE(Ticked(copy, u8"开启"));
  EXPECT_FALSE(Ticked(copy, u8"关闭"));

  EXPECT_EQ(Caption(copy, kCandidateLabel), Gbk(u8"　小提示:点击“Sorvane”标签可进行设置"));
  EXPECT_TRUE(Ticked(copy, u8"显示操作提示"));
  EXPECT_FALSE(Ticked(copy, u8"随系统启动"));
  EXPECT_TRUE(copy.platform->themed_controls());

  // The size is asserted before indexing, so a missing engine call fails the test instead of
  // reading out of range.
  ASSERT_EQ(Speech(sim::SpeechAction::SetRate).size(), 1u);
  EXPECT_EQ(Speech(sim::SpeechAction::SetRate)[0].value, 0);
  ASSERT_EQ(Speech(sim::SpeechAction::SetVolume).size(), 1u);
  EXPECT_EQ(Speech(sim::SpeechAction::SetVolume)[0].value, 50);
  const auto selections = Speech(sim::SpeechAction::SelectVoice);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].text, kChinese);
  // A nonzero stored id means the Backspace row was registered.
  EXPECT_NE(Member(copy.program->globals.hotkey_ids, kBackspaceRow), 0);
  // No prompt appears because this directory holds no installer, and with no installer nothing is
  // offered.
  EXPECT_EQ(Prompts(), 0u);
}

// An existing empty file is kept rather than filled with defaults, so every key reads "". Each
// switch then falls to its non-matching branch: the English colour and tick for the mode, the off
// colour and 关闭 tick for speech, and no hint.
TEST_F(StartTest, AnEmptySettingsFileReadsEveryKeyAsEmpty) {
  WriteSettings(u8"");
  Copy& copy = Launch();
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")), "");
  EXPECT_EQ(Caption(copy, kModeLabel), "");
  EXPECT_EQ(Colour(copy, kModeLabel), 0x0000FF00u);
  EXPECT_TRUE(Ticked(copy, u8"英文"));
  EXPECT_FALSE(Ticked(copy, u8"五笔"));
  EXPECT_TRUE(copy.program->globals.dictionary_text.empty());
  EXPECT_EQ(Caption(copy, kSpeechLabel), "");
  EXPECT_EQ(Colour(copy, kSpeechLabel), 0x00FF0090u);
  EXPECT_TRUE(Ticked(copy, u8"关闭"));
  EXPECT_FALSE(Ticked(copy, u8"开启"));
  EXPECT_EQ(Caption(copy, kCandidateLabel), "");
  EXPECT_FALSE(Ticked(copy, u8"显示操作提示"));
  // Worked: the empty rate reads as 0, so 0 − 10 = −10. The empty volume reads as 0, so 0 × 5 = 0.
  EXPECT_EQ(Speech(sim::SpeechAction::SetRate).at(0).value, -10);
  EXPECT_EQ(Speech(sim::SpeechAction::SetVolume).at(0).value, 0);
  // An empty caption is no "英文": the Backspace row is taken, the Chinese voice chosen.
  EXPECT_NE(Member(copy.program->globals.hotkey_ids, kBackspaceRow), 0);
  EXPECT_EQ(Speech(sim::SpeechAction::SelectVoice).at(0).text, kChinese);
}

// Each case runs on its own Desktop, so the speech log starts empty. log[0] and log[1] are then
// the first two engine calls of this start.
TEST_F(StartTest, RateAndVolumeComeFromTheirSettings) {
  struct Case {
    std::u8string rate, volume;
    int engine_rate;
    long long engine_volume;
    bool volume_taken;
  };
  // Worked: "20" gives 20 − 10 = 10 and 20 × 5 = 100. "abc" reads as a volume of 0, and "7" gives
  // 35. In the last case the rate is held at INT_MAX before 10 is taken off. The volume INT_MAX is
  // passed to the engine but not accepted.
  const Case cases[] = {
      {u8"20", u8"20", 10, 100, true},
      {u8"1", u8"abc", -9, 0, true},
      {u8"0", u8"7", -10, 35, true},
      {u8"99999999999", u8"99999999999", INT_MAX - 10, INT_MAX, false},  // refused, no overflow
  };
  for (const Case& c : cases) {
    sim::Desktop fresh;
    fresh.WriteProgramFile(Gbk(u8"设置.ini"),
                           Gbk(u8"[朗读速度]\r\n语速=" + c.rate + u8"\r\n[发音音量]\r\n音量大小=" + c.volume + u8"\r\n"));
    sim::SimPlatform& platform = fresh.NewProcess();
    Program program(platform);
    fresh.RunInProcess(platform, [&] { LaunchProgram(program); });
    const auto& log = fresh.speech_log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].action, sim::SpeechAction::SetRate);
    EXPECT_EQ(log[0].value, c.engine_rate);
    EXPECT_EQ(log[1].action, sim::SpeechAction::SetVolume);
    EXPECT_EQ(log[1].value, c.engine_volume);
    EXPECT_EQ(log[1].accepted, c.volume_taken);
    // Out-of-range or unreadable numbers must not end the process.
    EXPECT_FALSE(platform.exited());
  }
}

// Both an unknown readable mode and a raw byte string are shown as they stand, in the English
// colour with the 英文 tick. Neither loads a dictionary. Backspace is still taken, because only the
// exact 英文 caption leaves it to the application.
TEST_F(StartTest, AnUnknownModeIsShownAsItStandsInTheEnglishColour) {
  for (const std::string& mode : {Gbk(u8"日文"), std::string("\xFF\xFE\x80")}) {
    sim::Desktop fresh;
    fresh.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(u8"[输入状态]\r\n") + Gbk(u8"输入法=") + mode + "\r\n");
    sim::SimPlatform& platform = fresh.NewProcess();
    Program program(platform);
    fresh.RunInProcess(platform, [&] { LaunchProgram(program); });
    EXPECT_EQ(platform.GetCaption(program.bar, kModeLabel), mode);
    EXPECT_EQ(platform.GetTextColour(program.bar, kModeLabel), 0x0000FF00u);
    EXPECT_TRUE(platform.IsMenuChecked(program.bar, Gbk(u8"英文")));
    EXPECT_TRUE(program.globals.dictionary_text.empty());
    EXPECT_NE(Member(program.globals.hotkey_ids, kBackspaceRow), 0);
  }
}

// Each switch read at start-up is set away from its default. 拼音 loads the Pinyin dictionary, 静音
// paints the off colour, and 不显示 leaves the candidate label empty instead of showing the hint.
TEST_F(StartTest, PinyinModeAndSwitchesAreRestored) {
  WriteSettings(u8"[输入状态]\r\n输入法=拼音\r\n[监听状态]\r\n监听=静音\r\n[操作提示]\r\n是否显示=不显示\r\n"
                u8"[启动]\r\n是否自动=是\r\n");
  desktop.NoteAutoRunAdded(sim::kFirstAccount, "Sorvane", "\"Sorvane.exe\"", 1);  // the tick shows the entry
  Copy& copy = Launch();
  EXPECT_EQ(Caption(copy, kModeLabel), Gbk(u8"拼音"));
  EXPECT_EQ(Colour(copy, kModeLabel), 0x00FF0000u);
  EXPECT_TRUE(Ticked(copy, u8"拼音"));
  EXPECT_EQ(copy.program->globals.dictionary_text, data::PinyinDictionary());
  EXPECT_EQ(Caption(copy, kSpeechLabel), Gbk(u8"静音"));
  EXPECT_EQ(Colour(copy, kSpeechLabel), 0x00FF0090u);
  EXPECT_TRUE(Ticked(copy, u8"关闭"));
  EXPECT_EQ(Caption(copy, kCandidateLabel), "");
  EXPECT_FALSE(Ticked(copy, u8"显示操作提示"));
  EXPECT_TRUE(Ticked(copy, u8"随系统启动"));
}

// In 英文 no voice-package prompt appears, even with an installer, a declined marker and no Chinese
// voice. Backspace stays unregistered, so 59 of the 60 hotkeys exist, and Sam is selected.
TEST_F(StartTest, EnglishModeLeavesBackspaceToTheApplicationAndAsksNothing) {
  WriteSettings(u8"[输入状态]\r\n输入法=英文\r\n");
  PutInstaller();
  desktop.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(u8"语音包＝未安装"));
  desktop.SetInstalledVoices({kSam});
  Copy& copy = Launch();
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_EQ(Member(copy.program->globals.hotkey_ids, kBackspaceRow), 0);
  EXPECT_EQ(Speech(sim::SpeechAction::SelectVoice).at(0).text, kSam);
  EXPECT_EQ(desktop.hotkeys().size(), 59u);

  // The Backspace row is unregistered, so the key press reaches the focused application and never
  // reaches the bar's key recorder.
  sim::Application& editor = desktop.CreateApplication("editor");
  RecordKeys(copy);
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(editor.key_downs(), std::vector<unsigned>{kVkBack});
}

// Offer rules, from the cases. With no installer nothing is asked. With an installer, any marker
// other than 语音包＝未安装 (absent, 已安装 or anything else) brings the first prompt. A missing Chinese
// voice brings a second prompt, even after a decline. A No writes 未安装, and a Yes writes 已安装 and
// starts the installer once.
TEST_F(StartTest, VoicePackageOffers) {
  const std::string text = Gbk(
      u8"如果要使程序输入文字时有中文发音，需要安装中文男生朗读发音包，\r\n"
      u8"本输入法序运行后，点击“Sorvane”标签找到语音设置说明，按提示进行设置即可发音。确认现在安装吗？");
  struct Case {
    const char* what;
    bool installer;
    std::optional<std::u8string> marker;
    bool chinese_voice;
    // Answers are scripted in order, so the length of this list is also the number of prompts
    // expected.
    std::vector<int> answers;  // one per prompt expected
    std::optional<std::u8string> marker_after;
    int started;
  };
  const Case cases[] = {
      {"no installer: never", false, std::nullopt, false, {}, std::nullopt, 0},
      {"no installer, declined marker", false, u8"语音包＝未安装", false, {}, u8"语音包＝未安装", 0},
      {"marker absent, yes", true, std::nullopt, true, {kIdYes}, u8"语音包＝已安装", 1},
      {"marker absent, no", true, std::nullopt, true, {kIdNo}, u8"语音包＝未安装", 0},
      {"installed marker asks again", true, u8"语音包＝已安装", true, {kIdNo}, u8"语音包＝未安装", 0},
      {"other marker asks", true, u8"x", true, {kIdNo}, u8"语音包＝未安装", 0},
      {"declined marker: no first prompt", true, u8"语音包＝未安装", true, {}, u8"语音包＝未安装", 0},
      {"no Chinese voice: two prompts", true, std::nullopt, false, {kIdNo, kIdYes}, u8"语音包＝已安装", 1},
      {"declined, no Chinese voice: the second", true, u8"语音包＝未安装", false, {kIdNo}, u8"语音包＝未安装", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Desktop fresh;
    if (c.installer) fresh.WriteProgramFile(Gbk(u8"中文男生朗读语音包.exe"), "MZ");
    if (c.marker) fresh.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(*c.marker));
    if (!c.chinese_voice) fresh.SetInstalledVoices({kSam});
    for (int answer : c.answers) fresh.ScriptMessageBoxAnswer(answer);
    sim::SimPlatform& platform = fresh.NewProcess();
    Program program(platform);
    fresh.RunInProcess(platform, [&] { LaunchProgram(program); });
    ASSERT_FALSE(platform.exited());
    // A prompt beyond the scripted answers, or one too few, shows up here as a count mismatch.
    ASSERT_EQ(fresh.message_boxes().size(), c.answers.size());
    for (const sim::MessageBoxRecord& box : fresh.message_boxes()) {
      EXPECT_EQ(box.text, text);
      EXPECT_EQ(box.title, Gbk(u8"关闭"));
      // Every prompt, first or second, uses the same text, title and style.
      EXPECT_EQ(box.style, 36u);
    }
    const std::string marker_name = Gbk(u8"是否安装语音包.txt");
    if (c.marker_after) {
      EXPECT_EQ(fresh.ReadProgramFile(marker_name), Gbk(*c.marker_after));
      // Worked: 14 bytes is seven characters of two GBK bytes each, so the marker is written with
      // no line break or terminator.
      EXPECT_EQ(fresh.ReadProgramFile(marker_name).size(), 14u);
    } else {
      EXPECT_FALSE(fresh.ProgramFileExists(marker_name));
    }
    // The hidden attribute is checked only where a prompt rewrote the marker. Without a prompt,
    // the file is left as it was seeded.
    if (!c.answers.empty()) {
      EXPECT_TRUE(fresh.IsFileHidden(fresh.ProgramFilePath(marker_name)));
    }
    ASSERT_EQ(fresh.started_programs().size(), static_cast<std::size_t>(c.started));
    if (c.started) {
      EXPECT_EQ(fresh.started_programs()[0], fresh.ProgramFilePath(Gbk(u8"中文男生朗读语音包.exe")));
    }
    // Whatever the answers, the offers never change the Backspace registration.
    EXPECT_NE(Member(program.globals.hotkey_ids, kBackspaceRow), 0);
  }
}

// The declined marker skips the first prompt, and a Sam-only voice list brings the second.
// Answering Yes starts the installer and selects the Chinese voice a second time, so there are two
// selections, both Chinese, and all 60 hotkeys are registered.
TEST_F(StartTest, AYesAtTheSecondOfferSelectsTheChineseVoiceAgain) {
  PutInstaller();
  desktop.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(u8"语音包＝未安装"));
  desktop.SetInstalledVoices({kSam});
  desktop.ScriptMessageBoxAnswer(kIdYes);
  Copy& copy = Launch();
  const auto selections = Speech(sim::SpeechAction::SelectVoice);
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[0].text, kChinese);
  EXPECT_EQ(selections[1].text, kChinese);
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
  EXPECT_FALSE(copy.exited());
}

// The second copy makes its offer before it meets the single-instance guard. Its prompt and marker
// write therefore happen. It leaves the settings file, hotkeys and tray icon to the first copy and
// exits with 0.
TEST_F(StartTest, ASecondCopyOffersWritesItsHintAndEndsLeavingTheFirstAlone) {
  Copy& first = Launch();
  const std::string settings = desktop.ReadProgramFile(Gbk(u8"设置.ini"));
  const std::vector<int> ids = first.program->globals.hotkey_ids;
  PutInstaller();
  desktop.ScriptMessageBoxAnswer(kIdNo);
  Copy& second = Launch();
  EXPECT_TRUE(second.exited());
  EXPECT_EQ(second.platform->exit_code(), 0);
  // The first copy started with no installer present and asked nothing, so this single prompt is
  // the second copy's.
  EXPECT_EQ(Prompts(), 1u);  // step 1 ran in the second copy
  EXPECT_EQ(Marker(), Gbk(u8"语音包＝未安装"));
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")), settings);
  EXPECT_EQ(first.program->globals.hotkey_ids, ids);
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
  for (const sim::Hotkey& hotkey : desktop.hotkeys()) EXPECT_EQ(hotkey.process, first.platform->id());
  EXPECT_EQ(desktop.tray_icons().size(), 1u);
  // Steps 2 to 7 ran too: its own voice got rate and volume, its bar its place and hint.
  EXPECT_EQ(Speech(sim::SpeechAction::SetRate).size(), 2u);
  const sim::Window& bar = desktop.window(second.bar());
  // This is the same place as the 1920 × 1080 case in BarIsPlacedNearTheBottomOfTheScreen.
  EXPECT_EQ(bar.place, (Rect{1280, 999, 301, 48}));
  EXPECT_EQ(bar.control(kCandidateLabel).caption, Gbk(u8"　小提示:点击“Sorvane”标签可进行设置"));
}

// Every write fails, so neither the settings file nor the marker exists afterwards. The Yes still
// starts the installer, all 60 hotkeys are registered, and the tray icon is set.
TEST_F(StartTest, ADirectoryThatTakesNoWritesLosesNothingAndTheBarStarts) {
  PutInstaller();
  desktop.SetWritesFail(true);
  desktop.ScriptMessageBoxAnswer(kIdYes);
  Copy& copy = Launch();
  EXPECT_FALSE(copy.exited());
  EXPECT_FALSE(desktop.ProgramFileExists(Gbk(u8"设置.ini")));
  EXPECT_FALSE(desktop.ProgramFileExists(Gbk(u8"是否安装语音包.txt")));
  EXPECT_EQ(desktop.started_programs().size(), 1u);
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
  EXPECT_NE(desktop.FindTrayIcon(copy.bar()), nullptr);
  // Nothing could be saved, so every setting reads as empty.
  EXPECT_EQ(Caption(copy, kModeLabel), "");
}

}  // namespace
}  // namespace ime::testing
