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

class MenuCommandTest : public BarTest {
 protected:
  void Start(const std::u8string& settings) {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(settings));
    copy = &Launch();
    bar = copy->bar();
  }
  void Choose(const std::u8string& item) {
    desktop.ScriptMenuChoice(Gbk(item));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
  }
  std::string Setting(const std::u8string& section, const std::u8string& key) {
    return copy->platform->GetProfileString(Gbk(section), Gbk(key), "", desktop.ProgramFilePath(Gbk(u8"设置.ini")));
  }
  bool Ticked(const std::u8string& item) { return copy->platform->IsMenuChecked(bar, Gbk(item)); }
  std::string OwnCommandLine() { return "\"" + desktop.ProgramFilePath(sim::Desktop::kProgramFileName) + "\""; }

  Copy* copy = nullptr;
  WindowHandle bar = 0;
};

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
  EXPECT_EQ(desktop.auto_run_calls(), (std::vector<std::string>{"add Sorvane", "remove Sorvane"}));
  EXPECT_TRUE(desktop.message_boxes().empty());
}

TEST_F(MenuCommandTest, AnEntryRemovedByOtherMeansIsRemovedSilentlyAndAddedAgain) {
  Start(u8"[启动]\r\n是否自动=是\r\n");
  EXPECT_TRUE(Ticked(u8"随系统启动"));  // the tick follows the file, not the entry
  EXPECT_TRUE(desktop.auto_run_calls().empty());  // nothing is done to the entry at start

  Choose(u8"随系统启动");
  EXPECT_FALSE(Ticked(u8"随系统启动"));
  EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(u8"否"));
  EXPECT_TRUE(desktop.auto_run_entries().empty());
  EXPECT_TRUE(desktop.message_boxes().empty());

  Choose(u8"随系统启动");
  EXPECT_TRUE(Ticked(u8"随系统启动"));
  EXPECT_EQ(desktop.auto_run_entries().at("Sorvane").command_line, OwnCommandLine());
}

TEST_F(MenuCommandTest, WhenTheSystemRefusesTheChangeTheTickAndTheSettingStayAndABoxSaysSo) {
  struct Case {
    std::u8string setting;  // 是否自动 at start
    bool entry;             // the entry is there when the user chooses
    std::u8string box;      // "" when no box is shown
  };
  const Case cases[] = {
      {u8"否", false, u8"无法设置随系统启动。"},
      {u8"是", true, u8"无法取消随系统启动。"},
      {u8"是", false, u8""},  // no entry to remove: nothing refused, so it goes off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting.begin(), c.setting.end()) + (c.entry ? " with the entry" : " without"));
    desktop.RefuseAutoRunChanges(false);
    desktop.RemoveAutoRunEntryByOtherMeans("Sorvane");
    Start(u8"[启动]\r\n是否自动=" + c.setting + u8"\r\n");
    if (c.entry) {
      ASSERT_TRUE(copy->platform->AddAutoRunEntry("Sorvane", OwnCommandLine(), 1));
    }
    const auto entries = desktop.auto_run_entries();
    const std::size_t boxes = desktop.message_boxes().size();
    desktop.RefuseAutoRunChanges(true);
    if (!c.box.empty()) desktop.ScriptMessageBoxAnswer(kIdOk);

    Choose(u8"随系统启动");
    EXPECT_EQ(desktop.auto_run_entries(), entries);
    const bool stays = !c.box.empty();
    const bool on = (c.setting == u8"是") == stays;
    EXPECT_EQ(Ticked(u8"随系统启动"), on);
    EXPECT_EQ(Setting(u8"启动", u8"是否自动"), Gbk(on ? u8"是" : u8"否"));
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

TEST_F(MenuCommandTest, TheHintSwitchFlipsTheTickAndTheFileAndTheKeyHandlerReadsIt) {
  Start(u8"[操作提示]\r\n是否显示=显示\r\n");
  sim::Application& editor = desktop.CreateApplication("editor");
  const std::string hint = Gbk(u8"　小提示:点击“Sorvane”标签可进行设置");
  ASSERT_EQ(copy->platform->GetCaption(bar, kCandidateLabel), hint);

  Choose(u8"显示操作提示");
  EXPECT_FALSE(Ticked(u8"显示操作提示"));
  EXPECT_EQ(Setting(u8"操作提示", u8"是否显示"), Gbk(u8"不显示"));
  EXPECT_EQ(copy->platform->GetCaption(bar, kCandidateLabel), hint);  // until the label is next written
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

TEST_F(MenuCommandTest, ExitEndsTheProgramAndWritesNoFile) {
  desktop.WriteProgramFile(Gbk(u8"五笔造词.CK"), Gbk(u8"\r\nzzzz 甲"));
  desktop.WriteProgramFile(Gbk(u8"拼音造词.CK"), Gbk(u8"\r\nzz 乙"));
  desktop.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(u8"语音包＝未安装"));
  Start(u8"[输入状态]\r\n输入法=拼音\r\n[启动]\r\n是否自动=是\r\n");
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
  EXPECT_TRUE(desktop.auto_run_calls().empty());
}

}  // namespace
}  // namespace ime::testing
