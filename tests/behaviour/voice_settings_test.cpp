// The voice settings window 语音设置: the sliders set the voice and write their
// keys at every change, and the install button with its three outcomes.
#include <filesystem>

#include "tests/behaviour/accessory_fixture.h"

namespace ime::testing {
namespace {

// Each helper looks up 语音设置 afresh, so the helpers work across several openings; Settings()
// returns 0 once the window is gone.
class VoiceSettingsTest : public AccessoryTest {
 protected:
  WindowHandle Settings() { return Window(u8"语音设置"); }
  std::string Caption(const char* control) { return platform->GetCaption(Settings(), control); }
  // Control names are compared in GBK, so the UTF-8 slider name goes through Gbk first.
  int Position(const std::u8string& slider) { return platform->GetSliderPosition(Settings(), Gbk(slider)); }
  // The rates and volumes the voice was given since `from`.
  std::vector<int> Given(sim::SpeechAction action, std::size_t from = 0) {
    // Passing the log size taken before an opening drops the rate and volume set at start-up.
    std::vector<int> values;
    const auto& log = desktop.speech_log();
    for (std::size_t i = from; i < log.size(); ++i)
      if (log[i].action == action) values.push_back(log[i].value);
    return values;
  }
  // This file's content, together with the installer's presence, decides the install button's
  // caption.
  std::string Marker() { return desktop.ReadProgramFile(Gbk(u8"是否安装语音包.txt")); }
  void CloseBy(const std::u8string& button) { desktop.Click(Settings(), Gbk(button)); }
};

TEST_F(VoiceSettingsTest, EveryStepOfEitherSliderSetsTheVoiceAndWritesItsKey) {
  Start(u8"[朗读速度]\r\n语速=10\r\n[发音音量]\r\n音量大小=10\r\n");
  const std::size_t before = desktop.speech_log().size();
  std::vector<std::string> rates_written, volumes_written;
  auto note = [&] {
    rates_written.push_back(Setting(u8"朗读速度", u8"语速"));
    volumes_written.push_back(Setting(u8"发音音量", u8"音量大小"));
  };
  std::string file_before_closing;
  // Each lambda runs when the window next waits for input. note() runs at the start of a step, so
  // it records the file as left by the previous step's keys: after Home the rate key reads "1",
  // after End "20", after Home plus nine Rights "10".
  Open(u8"语音设置", {
      [&] { Keys({kVkTab}); },  // from 确定按钮 to 滑块条1
      [&] { Keys({kVkHome}); },  // position 1
      [&] { note(); Keys({kVkEnd}); },    // 20
      [&] { note(); Keys({kVkHome}); for (int i = 0; i < 9; ++i) Keys({kVkRight}); },  // 1, then 2 .. 10
      [&] { note(); Keys({kVkTab}); },  // 滑块条2
      [&] { Keys({kVkHome}); },          // 1
      [&] { note(); Keys({kVkEnd}); },           // 20
      [&] { note(); Keys({kVkHome, kVkRight, kVkRight}); for (int i = 0; i < 7; ++i) Keys({kVkRight}); },
      [&] {
        note();
        file_before_closing = desktop.ReadProgramFile(Gbk(u8"设置.ini"));
        CloseBy(u8"按钮2");
      },
  });
  // Positions 1 to 20 reach the voice as a rate of position minus 10 (1 gives -9, 20 gives 10, 10
  // gives 0) and as a volume of position times 5 (1 gives 5, 20 gives 100).
  EXPECT_EQ(Given(sim::SpeechAction::SetRate, before),
            (std::vector<int>{-9, 10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0}));
  EXPECT_EQ(Given(sim::SpeechAction::SetVolume, before),
            (std::vector<int>{5, 100, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));
  // The keys hold slider positions, not the converted values. The rate key stays "10" while the
  // second slider moves.
  EXPECT_EQ(rates_written, (std::vector<std::string>{"1", "20", "10", "10", "10", "10"}));
  EXPECT_EQ(volumes_written, (std::vector<std::string>{"10", "10", "10", "1", "20", "10"}));
  // The window closed through 按钮2 is no longer found.
  EXPECT_EQ(Settings(), 0u);
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")), file_before_closing);  // closing writes nothing
}

TEST_F(VoiceSettingsTest, OpeningShowsTheStoredValuesAndChangesNeitherVoiceNorFile) {
  Start(u8"[朗读速度]\r\n语速=15\r\n[发音音量]\r\n音量大小=4\r\n");
  // Stored 15 and 4 reach the voice at start-up as rate 5 (15 - 10) and volume 20 (4 × 5), before
  // the window opens.
  EXPECT_EQ(Given(sim::SpeechAction::SetRate), std::vector<int>{5});
  EXPECT_EQ(Given(sim::SpeechAction::SetVolume), std::vector<int>{20});
  const std::size_t log = desktop.speech_log().size();
  const std::string file = desktop.ReadProgramFile(Gbk(u8"设置.ini"));
  int rate = 0, volume = 0;
  // RequestClose bypasses the buttons. The log length and the file must therefore be unchanged by
  // opening alone.
  Open(u8"语音设置", {[&] {
         rate = Position(u8"滑块条1");
         volume = Position(u8"滑块条2");
         desktop.RequestClose(Settings());
       }});
  EXPECT_EQ(rate, 15);
  EXPECT_EQ(volume, 4);
  EXPECT_EQ(desktop.speech_log().size(), log);
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")), file);
}

TEST_F(VoiceSettingsTest, StoredValuesThatAreNoPositionGoToTheNearestEnd) {
  Start(u8"[朗读速度]\r\n语速=abc\r\n[发音音量]\r\n音量大小=25\r\n");
  int rate = 0, volume = 0;
  Open(u8"语音设置", {[&] {
         rate = Position(u8"滑块条1");
         volume = Position(u8"滑块条2");
         desktop.RequestClose(Settings());
       }});
  EXPECT_EQ(rate, 1);  // "abc" is 0, below the range
  // A stored 25 exceeds the top position and is shown as 20.
  EXPECT_EQ(volume, 20);
}

TEST_F(VoiceSettingsTest, TheInstallConditionDecidesTheButtonCaption) {
  struct Case {
    bool installer;
    bool marker;
    std::u8string content;
    std::u8string caption;
  };
  // 安装 appears only when the installer exists and the marker is absent or holds exactly 语音包＝未安装.
  // Any other content, even an empty file, reads as installed.
  const Case cases[] = {
      {false, false, u8"", u8"已安装"},
      {false, true, u8"语音包＝未安装", u8"已安装"},
      {true, false, u8"", u8"安装"},
      {true, true, u8"语音包＝未安装", u8"安装"},
      {true, true, u8"语音包＝已安装", u8"已安装"},
      {true, true, u8"其他", u8"已安装"},
      {true, true, u8"", u8"已安装"},
  };
  Start(u8"");
  for (const Case& c : cases) {
    // Both files are removed before each case, so no case inherits the previous one's files.
    // Removing an absent file returns false rather than throwing.
    std::filesystem::remove(desktop.HostPath(desktop.ProgramFilePath(Gbk(u8"中文男生朗读语音包.exe"))));
    std::filesystem::remove(desktop.HostPath(desktop.ProgramFilePath(Gbk(u8"是否安装语音包.txt"))));
    if (c.installer) desktop.WriteProgramFile(Gbk(u8"中文男生朗读语音包.exe"), "MZ");
    if (c.marker) desktop.WriteProgramFile(Gbk(u8"是否安装语音包.txt"), Gbk(c.content));
    std::string caption;
    Open(u8"语音设置", {[&] {
           caption = Caption("确定按钮");
           desktop.RequestClose(Settings());
         }});
    EXPECT_EQ(caption, Gbk(c.caption)) << c.installer << c.marker << std::string(c.content.begin(), c.content.end());
  }
  // Reading the caption never starts the installer.
  EXPECT_TRUE(desktop.started_programs().empty());
}

TEST_F(VoiceSettingsTest, InstallStartsTheInstallerOnceThenSaysThePackageIsMissing) {
  Start(u8"");
  desktop.WriteProgramFile(Gbk(u8"中文男生朗读语音包.exe"), "MZ");
  const std::string installer = desktop.ProgramFilePath(Gbk(u8"中文男生朗读语音包.exe"));
  std::string caption_after;
  desktop.ScriptMessageBoxAnswer(kIdOk);
  Open(u8"语音设置", {
      [&] { Keys({kVkReturn}); },  // 确定按钮 has the focus
      [&] {
        caption_after = Caption("确定按钮");
        EXPECT_EQ(Marker(), Gbk(u8"语音包＝已安装"));
        EXPECT_TRUE(desktop.IsFileHidden(desktop.ProgramFilePath(Gbk(u8"是否安装语音包.txt"))));
        EXPECT_EQ(desktop.started_programs(), std::vector<std::string>{installer});
        EXPECT_TRUE(desktop.message_boxes().empty());
        // A second press in the same opening starts nothing and shows the missing-package box. The
        // single scripted kIdOk answers it.
        desktop.Click(Settings(), Gbk(u8"确定按钮"));
      },
      [&] { CloseBy(u8"按钮2"); },
  });
  EXPECT_EQ(caption_after, Gbk(u8"安装"));
  ASSERT_EQ(desktop.message_boxes().size(), 1u);
  EXPECT_EQ(desktop.message_boxes()[0].text, Gbk(u8"语音安装包丢失，无法进行安装！"));
  EXPECT_EQ(desktop.message_boxes()[0].title, "");
  EXPECT_EQ(desktop.message_boxes()[0].style, kMbOk | kMbIconInformation);
  EXPECT_EQ(desktop.started_programs().size(), 1u);

  desktop.ScriptMessageBoxAnswer(kIdOk);
  std::string caption_next;
  // The next opening reads the marker and shows 已安装. Its click only reports the package as
  // installed; started_programs stays at one.
  Open(u8"语音设置", {
      [&] {
        caption_next = Caption("确定按钮");
        desktop.Click(Settings(), Gbk(u8"确定按钮"));
      },
      [&] { desktop.RequestClose(Settings()); },
  });
  EXPECT_EQ(caption_next, Gbk(u8"已安装"));
  ASSERT_EQ(desktop.message_boxes().size(), 2u);
  EXPECT_EQ(desktop.message_boxes()[1].text, Gbk(u8"中文语音包已安装！"));
  EXPECT_EQ(desktop.message_boxes()[1].style, kMbOk | kMbIconInformation);
  EXPECT_EQ(desktop.started_programs().size(), 1u);
}

TEST_F(VoiceSettingsTest, AnInstallerRemovedWhileTheWindowIsOpenIsReportedMissing) {
  Start(u8"");
  desktop.WriteProgramFile(Gbk(u8"中文男生朗读语音包.exe"), "MZ");
  desktop.ScriptMessageBoxAnswer(kIdOk);
  Open(u8"语音设置", {
      [&] {
        // The caption was decided at opening, so the click still tries to install. It finds no
        // installer, reports it missing, writes no marker and starts nothing.
        std::filesystem::remove(desktop.HostPath(desktop.ProgramFilePath(Gbk(u8"中文男生朗读语音包.exe"))));
        desktop.Click(Settings(), Gbk(u8"确定按钮"));
      },
      [&] { desktop.RequestClose(Settings()); },
  });
  ASSERT_EQ(desktop.message_boxes().size(), 1u);
  EXPECT_EQ(desktop.message_boxes()[0].text, Gbk(u8"语音安装包丢失，无法进行安装！"));
  EXPECT_FALSE(desktop.ProgramFileExists(Gbk(u8"是否安装语音包.txt")));
  EXPECT_TRUE(desktop.started_programs().empty());
}

TEST_F(VoiceSettingsTest, WhileOpenTheBarTakesNoMouseInputAndTheHotkeysStayWithIt) {
  Start(u8"[输入状态]\r\n输入法=五笔\r\n");
  std::string mode_while_open, code_while_open;
  Open(u8"语音设置", {
      [&] {
        // The bar ignores the mouse while the settings window is open, yet the key A still reaches
        // its hotkey and shows "a" in the code label.
        desktop.LeftPress(bar, kModeLabel);  // would switch the mode
        desktop.LeftRelease(bar, kModeLabel);
        desktop.PressKey(kVkA);
      },
      [&] {
        mode_while_open = platform->GetCaption(bar, kModeLabel);
        code_while_open = platform->GetCaption(bar, kCodeLabel);
        desktop.RequestClose(Settings());
      },
  });
  EXPECT_EQ(mode_while_open, Gbk(u8"五笔"));
  EXPECT_EQ(code_while_open, "a");
}

}  // namespace
}  // namespace ime::testing
