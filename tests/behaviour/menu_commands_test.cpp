// The commands of 主菜单 that act at once: start with the system, the operation
// hint switch, the about box and 退出(&X).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "common/bar_controls.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// Start writes the settings file and launches. Restart launches with the file left as it is, so a
// test can see what a later copy, possibly under another account, makes of what an earlier copy
// wrote.
class MenuCommandTest : public BarTest {
 protected:
  void Start(const std::u8string& settings, const std::string& account = sim::kFirstAccount) {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(settings));
    Restart(account);
  }
  // Starts a copy with the settings file as it is.
  void Restart(const std::string& account = sim::kFirstAccount) {
    copy = &Launch(account);
    bar = copy->bar();
  }
  // The menu answer is scripted before the press on the product label that opens the menu, and
  // RunUntilIdle lets the chosen command finish before the test checks anything.
  void Choose(const std::u8string& item) {
    desktop.ScriptMenuChoice(Gbk(item));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
  }
  // Reads the file on disk, not program state, with "" as the default, so a missing key reads as
  // "".
  std::string Setting(const std::u8string& section, const std::u8string& key) {
    return copy->platform->GetProfileString(Gbk(section), Gbk(key), "", desktop.ProgramFilePath(Gbk(u8"设置.ini")));
  }
  bool Ticked(const std::u8string& item) { return copy->platform->IsMenuChecked(bar, Gbk(item)); }
  std::string OwnCommandLine() { return "\"" + desktop.ProgramFilePath(sim::Desktop::kProgramFileName) + "\""; }

  Copy* copy = nullptr;
  WindowHandle bar = 0;
};

// The first choice asks whether the entry exists and then adds it, and the second removes it. The
// call log holds exactly these three calls, and no message box appears.
TEST_F(MenuCommandTest, StartWithTheSystemTwiceAddsTheEntryAndRemovesItAgain) {
  Start(u8"[启动]\r\n是否自动=否\r\n");
  ASSERT_FALSE(Ticked(u8"随系统启动"));

  Choose(u8"随系统启动");
  EXPECT_TRUE(Ticked(u8"随系统启动"));
  EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(u8"是"));
  using Entry = sim::Desktop::AutoRunEntry;
  EXPECT_EQ(desktop.auto_run_entries(), (std::map<std::string, Entry>{{"Sorvane", Entry{OwnCommandLine(), 1}}}));

  Choose(u8"随系统启动");
  EXPECT_FALSE(Ticked(u8"随系统启动"));
  EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(u8"否"));
  EXPECT_TRUE(desktop.auto_run_entries().empty());
  EXPECT_EQ(desktop.auto_run_calls(), (std::vector<std::string>{"has Sorvane", "add Sorvane", "remove Sorvane"}));
  EXPECT_TRUE(desktop.message_boxes().empty());
}

// The four cases pair each 是否自动 value with the entry present and absent; the tick always follows
// the entry. Each case exits, so the next one starts a fresh copy.
TEST_F(MenuCommandTest, TheTickAtStartShowsTheUsersEntryWhateverTheSettingSays) {
  struct Case {
    std::u8string setting;  // 是否自动 at start
    bool entry;             // the user's entry is there at start
  };
  for (const Case& c : {Case{u8"是", false}, Case{u8"否", true}, Case{u8"是", true}, Case{u8"否", false}}) {
    SCOPED_TRACE(std::string(c.setting.begin(), c.setting.end()) + (c.entry ? " with the entry" : " without"));
    // Clears any entry the previous case left, so each case starts from its own state.
    desktop.RemoveAutoRunEntryByOtherMeans("Sorvane");
    if (c.entry) {
      ASSERT_TRUE(desktop.NoteAutoRunAdded(sim::kFirstAccount, "Sorvane", OwnCommandLine(), 1));
    }
    Start(u8"[启动]\r\n是否自动=" + c.setting + u8"\r\n");
    EXPECT_EQ(Ticked(u8"随系统启动"), c.entry);
    Choose(u8"退出(&X)");
  }
}

// After the entry is removed outside the program, the restarted copy shows no tick even though the
// file still says 是. Choosing the item then adds the entry again.
TEST_F(MenuCommandTest, AnEntryRemovedByOtherMeansShowsNoTickAndIsAddedAgain) {
  Start(u8"[启动]\r\n是否自动=否\r\n");
  Choose(u8"随系统启动");
  Choose(u8"退出(&X)");
  desktop.RemoveAutoRunEntryByOtherMeans("Sorvane");

  Restart();
  EXPECT_FALSE(Ticked(u8"随系统启动"));  // the file still says 是
  EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(u8"是"));
  Choose(u8"随系统启动");
  EXPECT_TRUE(Ticked(u8"随系统启动"));
  EXPECT_EQ(desktop.auto_run_entries().at("Sorvane").command_line, OwnCommandLine());
  EXPECT_EQ(desktop.auto_run_calls(), (std::vector<std::string>{"has Sorvane", "add Sorvane", "has Sorvane",
                                                                "add Sorvane"}));  // nothing but the question at start
  EXPECT_TRUE(desktop.message_boxes().empty());
}

// The program directory, with 设置.ini, is every account's that runs the
// program; the entries are each account's own.
TEST_F(MenuCommandTest, TwoAccountsSharingTheProgramEachSeeAndChangeTheirOwnEntryOnly) {
  using Entry = sim::Desktop::AutoRunEntry;
  // Both accounts expect an identical entry, so one map serves for each.
  const std::map<std::string, Entry> one_entry{{"Sorvane", Entry{OwnCommandLine(), 1}}};
  Start(u8"[启动]\r\n是否自动=否\r\n", "wang");
  Choose(u8"随系统启动");
  EXPECT_EQ(desktop.auto_run_entries("wang"), one_entry);
  Choose(u8"退出(&X)");

  Restart("li");  // 是否自动 is 是 now, but li has no entry
  EXPECT_FALSE(Ticked(u8"随系统启动"));
  Choose(u8"随系统启动");  // li's own entry
  EXPECT_TRUE(Ticked(u8"随系统启动"));
  EXPECT_EQ(desktop.auto_run_entries("li"), one_entry);
  Choose(u8"随系统启动");  // and off again: wang's stays
  EXPECT_FALSE(Ticked(u8"随系统启动"));
  EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(u8"否"));
  EXPECT_TRUE(desktop.auto_run_entries("li").empty());
  EXPECT_EQ(desktop.auto_run_entries("wang"), one_entry);
  Choose(u8"退出(&X)");

  Restart("wang");  // 是否自动 is 否 now, and wang's entry is there
  EXPECT_TRUE(Ticked(u8"随系统启动"));
  Choose(u8"随系统启动");
  EXPECT_FALSE(Ticked(u8"随系统启动"));
  EXPECT_TRUE(desktop.auto_run_entries("wang").empty());
  EXPECT_TRUE(desktop.message_boxes().empty());
}

// Refusal is switched on only after the start, so the start's own check of the entry succeeds.
TEST_F(MenuCommandTest, WhenTheSystemRefusesTheChangeTheTickAndTheSettingStayAndABoxSaysSo) {
  struct Case {
    bool at_start;       // the entry is there at start, so the item is ticked
    bool when_chosen;    // the entry is there when the user chooses
    std::u8string box;   // "" when no box is shown
  };
  const Case cases[] = {
      {false, false, u8"无法设置随系统启动。"},
      {true, true, u8"无法取消随系统启动。"},
      {true, false, u8""},  // gone by other means meanwhile: nothing refused, so it goes off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at_start ? "ticked" : "not ticked") + (c.when_chosen ? " with the entry" : " without"));
    desktop.RefuseAutoRunChanges(false);
    desktop.RemoveAutoRunEntryByOtherMeans("Sorvane");
    if (c.at_start) {
      ASSERT_TRUE(desktop.NoteAutoRunAdded(sim::kFirstAccount, "Sorvane", OwnCommandLine(), 1));
    }
    // The file says the opposite of the tick: what it says is only written.
    const std::u8string setting = c.at_start ? u8"否" : u8"是";
    Start(u8"[启动]\r\n是否自动=" + setting + u8"\r\n");
    ASSERT_EQ(Ticked(u8"随系统启动"), c.at_start);
    if (!c.when_chosen) desktop.RemoveAutoRunEntryByOtherMeans("Sorvane");
    const auto entries = desktop.auto_run_entries();
    const std::size_t boxes = desktop.message_boxes().size();
    desktop.RefuseAutoRunChanges(true);
    // An OK answer is scripted only for cases that expect a box.
    if (!c.box.empty()) desktop.ScriptMessageBoxAnswer(kIdOk);

    Choose(u8"随系统启动");
    EXPECT_EQ(desktop.auto_run_entries(), entries);
    const bool stays = !c.box.empty();
    // When the change is refused, the tick keeps its start state; otherwise it flips. In the third
    // case, at_start is true and stays is false, so the tick goes off, the file gets 否, and no box
    // appears.
    EXPECT_EQ(Ticked(u8"随系统启动"), c.at_start == stays);
    EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(stays ? setting : u8"否"));
    ASSERT_EQ(desktop.message_boxes().size(), boxes + (stays ? 1 : 0));
    if (stays) {
      const sim::MessageBoxRecord& box = desktop.message_boxes().back();
      EXPECT_EQ(box.text, Gbk(c.box));
      EXPECT_EQ(box.title, "");  // the default title
      EXPECT_EQ(box.style, kMbOk);
      EXPECT_EQ(box.owner, bar);
    }
    Choose(u8"退出(&X)");
  }
}

// The switch flips the tick and the file at once, but the label keeps the hint until it is next
// written. Typing "a" and then Backspace rewrites it, empty with the hint off and the hint with it
// on.
TEST_F(MenuCommandTest, TheHintSwitchFlipsTheTickAndTheFileAndTheKeyHandlerReadsIt) {
  Start(u8"[操作提示]\r\n是否显示=显示\r\n");
  sim::Application& editor = desktop.CreateApplication("editor");
  const std::string hint = Gbk(u8"　小提示:点击“Sorvane”标签可进行设置");
  ASSERT_EQ(copy->platform->GetCaption(bar, kCandidateLabel), hint);

  Choose(u8"显示操作提示");
  EXPECT_FALSE(Ticked(u8"显示操作提示"));
  EXPECT_EQ(Setting(u8"操作提示", u8"是否显示"), Gbk(u8"不显示"));
  EXPECT_EQ(copy->platform->GetCaption(bar, kCandidateLabel), hint);  // until the label is next written
  // The key handler acts on keys pressed in another application, so the editor is brought to the
  // front before the keys.
  desktop.SetForeground(editor.window());
  desktop.PressKey(kVkA);
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_EQ(copy->platform->GetCaption(bar, kCandidateLabel), "");

  Choose(u8"显示操作提示");
  EXPECT_TRUE(Ticked(u8"显示操作提示"));
  EXPECT_EQ(Setting(u8"操作提示", u8"是否显示"), Gbk(u8"显示"));
  desktop.PressKey(kVkA);
  desktop.PressKey(kVkBack);
  desktop.RunUntilIdle();
  EXPECT_EQ(copy->platform->GetCaption(bar, kCandidateLabel), hint);
}

TEST_F(MenuCommandTest, TheAboutBoxHasItsTitleItsTextAnOkButtonAndNoIcon) {
  Start(u8"");
  desktop.ScriptMessageBoxAnswer(kIdOk);
  Choose(u8"关于");
  ASSERT_EQ(desktop.message_boxes().size(), 1u);
  const sim::MessageBoxRecord& box = desktop.message_boxes()[0];
  EXPECT_EQ(box.title, Gbk(u8"软件信息"));
  EXPECT_EQ(box.text, Gbk(u8"欢迎使用“Sorvane4.6”"));
  EXPECT_EQ(box.style, kMbOk);
  EXPECT_EQ(box.owner, bar);
  EXPECT_FALSE(copy->exited());
}

// Every file in the program directory is compared byte for byte before and after exit. The
// auto-run log must hold only the question asked at start.
TEST_F(MenuCommandTest, ExitEndsTheProgramAndWritesNoFile) {
  desktop.WriteProgramFile(Gbk(u8"五笔造词.CK"), Gbk(u8"\r\nzzzz 甲"));
  desktop.WriteProgramFile(Gbk(u8"拼音造词.CK"), Gbk(u8"\r\nzz 乙"));
  desktop.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(u8"语音包＝未安装"));
  Start(u8"[输入状态]\r\n输入法=拼音\r\n[启动]\r\n是否自动=是\r\n");
  // Reads each file in binary, keyed by file name, so a new, changed or removed file makes the two
  // maps differ.
  auto snapshot = [this] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(desktop.program_directory())) {
      std::string content;
      std::ifstream in(entry.path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      files[entry.path().filename().string()] = content;
    }
    return files;
  };
  const auto before = snapshot();
  ASSERT_NE(desktop.FindTrayIcon(bar), nullptr);

  Choose(u8"退出(&X)");
  EXPECT_TRUE(copy->exited());
  EXPECT_EQ(copy->platform->exit_code(), 0);
  EXPECT_EQ(desktop.FindTrayIcon(bar), nullptr);  // removed, not left behind
  EXPECT_TRUE(copy->program->globals.dictionary_text.empty());
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(desktop.auto_run_calls(), std::vector<std::string>{"has Sorvane"});  // the start's question alone
}

}  // namespace
}  // namespace ime::testing
