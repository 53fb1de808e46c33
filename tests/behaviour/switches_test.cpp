// Switching the input mode and the speech switch from the bar's labels and from
// the menu 主菜单.
#include "common/bar_controls.h"
#include "data/assets.h"
#include "engine/hotkeys.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// Seeds only the mode and speech settings, then launches and caches the bar, platform and program.
// The helpers can then act without being passed a Copy.
class SwitchTest : public BarTest {
 protected:
  // Only the two switches are written, so every other setting reads as empty.
  Copy& Start(const std::u8string& mode, const std::u8string& speech = u8"发音") {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"),
                             Gbk(u8"[输入状态]\r\n输入法=" + mode + u8"\r\n[监听状态]\r\n监听=" + speech + u8"\r\n"));
    Copy& copy = Launch();
    bar = copy.bar();
    platform = copy.platform;
    program = copy.program.get();
    return copy;
  }
  void Press(const char* label) {
    desktop.LeftPress(bar, label);
    desktop.LeftRelease(bar, label);
    desktop.RunUntilIdle();
  }
  // The menu choice is scripted before the press, so the product-label press opens the main menu
  // and picks that item straight away.
  void Choose(const std::u8string& item) {
    desktop.ScriptMenuChoice(Gbk(item));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
  }
  // Reads the saved value back from the file on disk, so it shows what was stored rather than what
  // the bar displays.
  std::string Setting(const std::u8string& section, const std::u8string& key) {
    return platform->GetProfileString(Gbk(section), Gbk(key), "", desktop.ProgramFilePath(Gbk(u8"设置.ini")));
  }
  std::string Caption(const char* control) { return platform->GetCaption(bar, control); }
  std::uint32_t Colour(const char* control) { return platform->GetTextColour(bar, control); }
  // The order is 拼音, 五笔, 英文, 鼠标数字, 手机输入, the same order as the tick lists in the tests.
  std::vector<bool> ModeTicks() {
    return {platform->IsMenuChecked(bar, Gbk(u8"拼音")), platform->IsMenuChecked(bar, Gbk(u8"五笔")),
            platform->IsMenuChecked(bar, Gbk(u8"英文")), platform->IsMenuChecked(bar, Gbk(u8"鼠标数字")),
            platform->IsMenuChecked(bar, Gbk(u8"手机输入"))};
  }
  // Gives the last voice selected so far, or "" if none was selected.
  std::string LastVoice() {
    std::string name;
    for (const sim::SpeechRecord& r : desktop.speech_log())
      if (r.action == sim::SpeechAction::SelectVoice) name = r.text;
    return name;
  }
  int BackspaceId() { return Member(program->globals.hotkey_ids, kBackspaceRow); }
  // True while Backspace is registered on the desktop at all, whichever process holds it.
  bool BackspaceTaken() { return desktop.FindHotkey(0, kVkBack) != nullptr; }
  // Puts text in the code and candidate labels and shows both page buttons, so that Cleared can
  // prove a switch reset them.
  void Fill() {
    platform->SetCaption(bar, kCodeLabel, "ab");
    platform->SetCaption(bar, kCandidateLabel, "1.x ");
    platform->SetControlVisible(bar, kPageUpButton, true);
    platform->SetControlVisible(bar, kPageDownButton, true);
  }
  bool Cleared() {
    return Caption(kCodeLabel).empty() && Caption(kCandidateLabel).empty() &&
           !platform->IsControlVisible(bar, kPageUpButton) && !platform->IsControlVisible(bar, kPageDownButton);
  }

  WindowHandle bar = 0;
  sim::SimPlatform* platform = nullptr;
  Program* program = nullptr;
};

// Presses cycle 拼音 → 五笔 → 英文 → 拼音. Loading 五笔 appends the user word file to the built-in text, 英文
// keeps whatever dictionary was loaded, and the typed-code history and English word survive every
// switch.
TEST_F(SwitchTest, ThreePressesOnTheModeLabelCycleFromPinyin) {
  desktop.WriteProgramFile(Gbk(u8"五笔造词.CK"), Gbk(u8"\r\nzzzz 甲"));
  Start(u8"拼音");
  program->globals.typed_code_history = {"gg", "a"};
  program->globals.english_word = "hi";
  struct Step {
    std::u8string mode;
    std::uint32_t colour;
    std::vector<bool> ticks;
    const char* voice;
    bool backspace;
  };
  const Step steps[] = {
      {u8"五笔", 0x00FF00FF, {false, true, false, false, false}, "Microsoft Simplified Chinese", true},
      {u8"英文", 0x0000FF00, {false, false, true, false, false}, "Microsoft Sam", false},
      {u8"拼音", 0x00FF0000, {true, false, false, false, false}, "Microsoft Simplified Chinese", true},
  };
  // The user file is appended byte for byte after the built-in Wubi text, including its leading
  // CRLF.
  std::string wubi_text = std::string(data::WubiDictionary()) + Gbk(u8"\r\nzzzz 甲");
  const std::string* expected_text[] = {&wubi_text, &wubi_text, nullptr};
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i);
    Fill();
    Press(kModeLabel);
    EXPECT_TRUE(Cleared());
    EXPECT_EQ(Caption(kModeLabel), Gbk(s.mode));
    EXPECT_EQ(Colour(kModeLabel), s.colour);
    EXPECT_EQ(ModeTicks(), s.ticks);
    EXPECT_EQ(LastVoice(), s.voice);
    EXPECT_EQ(Setting(u8"输入状态", u8"输入法"), Gbk(s.mode));
    EXPECT_EQ(BackspaceTaken(), s.backspace);
    if (expected_text[i]) {
      EXPECT_EQ(program->globals.dictionary_text, *expected_text[i]);  // 英文 keeps the Wubi text
    } else {
      EXPECT_EQ(program->globals.dictionary_text, data::PinyinDictionary());
    }
    ++i;
  }
  EXPECT_EQ(program->globals.typed_code_history, (std::vector<std::string>{"gg", "a"}));
  EXPECT_EQ(program->globals.english_word, "hi");
}

// Leaving a Chinese mode releases the Backspace registration but keeps its stored id. Returning
// registers it again under that same id, and the bar then receives the key as 退格.
TEST_F(SwitchTest, BackspaceGoesToTheApplicationInEnglishAndBackToTheBarAfter) {
  Copy& copy = Start(u8"五笔");
  RecordKeys(copy);
  sim::Application& editor = desktop.CreateApplication("editor");
  const int first_id = BackspaceId();

  Press(kModeLabel);  // 英文
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(editor.key_downs(), std::vector<unsigned>{kVkBack});
  EXPECT_EQ(BackspaceId(), first_id);  // a released row keeps its id

  Press(kModeLabel);  // 拼音
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_EQ(keys, std::vector<std::string>{Gbk(u8"退格")});
  EXPECT_EQ(editor.key_downs(), std::vector<unsigned>{kVkBack});
  EXPECT_EQ(desktop.FindHotkey(0, kVkBack)->id, BackspaceId());
}

// Choosing the current mode clears the bar and reloads the dictionary, re-reading the user word
// file, but registers and releases no hotkey.
TEST_F(SwitchTest, MenuItemsSwitchAndChoosingTheCurrentModeOnlyReloadsAndClears) {
  Start(u8"英文");
  const std::size_t hotkeys = desktop.hotkeys().size();
  Fill();
  Choose(u8"英文");
  EXPECT_TRUE(Cleared());
  EXPECT_EQ(desktop.hotkeys().size(), hotkeys);  // nothing registered or released
  EXPECT_EQ(ModeTicks(), (std::vector<bool>{false, false, true, false, false}));

  Choose(u8"五笔");
  EXPECT_TRUE(BackspaceTaken());
  EXPECT_EQ(LastVoice(), "Microsoft Simplified Chinese");
  EXPECT_EQ(program->globals.dictionary_text, data::WubiDictionary());

  // A user word file written by another program is read at the next switch.
  desktop.WriteProgramFile(Gbk(u8"五笔造词.CK"), Gbk(u8"\r\naaaa 工工"));
  const int id = BackspaceId();
  Fill();
  Choose(u8"五笔");
  EXPECT_TRUE(Cleared());
  EXPECT_EQ(BackspaceId(), id);
  EXPECT_EQ(program->globals.dictionary_text, std::string(data::WubiDictionary()) + Gbk(u8"\r\naaaa 工工"));

  Choose(u8"拼音");
  EXPECT_EQ(Caption(kModeLabel), Gbk(u8"拼音"));
  EXPECT_EQ(Setting(u8"输入状态", u8"输入法"), Gbk(u8"拼音"));
  EXPECT_EQ(ModeTicks(), (std::vector<bool>{true, false, false, false, false}));
  // The menu leaves drag-anywhere alone; the label press switches it off.
  platform->SetDragAnywhere(bar, true);
  Choose(u8"五笔");
  EXPECT_TRUE(platform->GetDragAnywhere(bar));
  Press(kModeLabel);
  EXPECT_FALSE(platform->GetDragAnywhere(bar));
}

// An unknown mode is outside the cycle. A press clears the bar and turns drag-anywhere off, but
// changes neither the caption nor the file. Choosing 英文 from the menu then releases Backspace as
// if leaving a Chinese mode.
TEST_F(SwitchTest, AnUnknownModeCaptionOnlyClearsOnAPressAndTheMenuMendsIt) {
  Start(u8"日文");
  const std::string saved = desktop.ReadProgramFile(Gbk(u8"设置.ini"));
  platform->SetDragAnywhere(bar, true);
  Fill();
  Press(kModeLabel);
  EXPECT_TRUE(Cleared());
  EXPECT_FALSE(platform->GetDragAnywhere(bar));
  EXPECT_EQ(Caption(kModeLabel), Gbk(u8"日文"));
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")), saved);

  const int id = BackspaceId();
  Choose(u8"英文");  // counts as leaving a Chinese mode
  EXPECT_FALSE(BackspaceTaken());
  EXPECT_EQ(BackspaceId(), id);
  EXPECT_EQ(Caption(kModeLabel), Gbk(u8"英文"));
}

// A press toggles between 发音 and 静音, and the menu items set the value directly. 发音 gets a
// different colour by route: 0x000000FF after a press and 0x0000FFFF after 开启.
TEST_F(SwitchTest, SpeechLabelAndMenuItems) {
  Start(u8"五笔");
  struct Step {
    enum { kPress, kOn, kOff } action;
    std::u8string caption;
    std::uint32_t colour;
  };
  const Step steps[] = {
      {Step::kPress, u8"静音", 0x00FF0090}, {Step::kPress, u8"发音", 0x000000FF},
      {Step::kOn, u8"发音", 0x0000FFFF},    {Step::kPress, u8"静音", 0x00FF0090},
      {Step::kOff, u8"静音", 0x00FF0090},   {Step::kPress, u8"发音", 0x000000FF},
      {Step::kOff, u8"静音", 0x00FF0090},   {Step::kOn, u8"发音", 0x0000FFFF},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    // Emptying the file before each step proves the step itself writes the value, even when the
    // caption does not change, such as 关闭 chosen while already 静音.
    desktop.WriteProgramFile(Gbk(u8"设置.ini"), "");  // each step writes the value again
    if (s.action == Step::kPress) Press(kSpeechLabel);
    if (s.action == Step::kOn) Choose(u8"开启");
    if (s.action == Step::kOff) Choose(u8"关闭");
    EXPECT_EQ(Caption(kSpeechLabel), Gbk(s.caption));
    EXPECT_EQ(Colour(kSpeechLabel), s.colour);
    const bool on = s.caption == u8"发音";
    EXPECT_EQ(platform->IsMenuChecked(bar, Gbk(u8"开启")), on);
    EXPECT_EQ(platform->IsMenuChecked(bar, Gbk(u8"关闭")), !on);
    EXPECT_EQ(Setting(u8"监听状态", u8"监听"), Gbk(s.caption));
  }
}

// A press on an unknown speech caption keeps the caption, paints the off colour, ticks 关闭 and
// saves nothing. Choosing 开启 from the menu then sets and saves 发音 and leaves drag-anywhere on.
TEST_F(SwitchTest, SpeechPressWithAnUnknownCaptionPaintsItOffAndSavesNothing) {
  Start(u8"五笔", u8"嗯");
  const std::string saved = desktop.ReadProgramFile(Gbk(u8"设置.ini"));
  platform->SetDragAnywhere(bar, true);
  Press(kSpeechLabel);
  EXPECT_FALSE(platform->GetDragAnywhere(bar));
  EXPECT_EQ(Caption(kSpeechLabel), Gbk(u8"嗯"));
  EXPECT_EQ(Colour(kSpeechLabel), 0x00FF0090u);
  EXPECT_TRUE(platform->IsMenuChecked(bar, Gbk(u8"关闭")));
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")), saved);
  platform->SetDragAnywhere(bar, true);
  Choose(u8"开启");
  EXPECT_TRUE(platform->GetDragAnywhere(bar));
  EXPECT_EQ(Caption(kSpeechLabel), Gbk(u8"发音"));
  EXPECT_EQ(Setting(u8"监听状态", u8"监听"), Gbk(u8"发音"));
}

}  // namespace
}  // namespace ime::testing
