// Program start, the single-instance guard, the roads out, the settings file,
// the bar's place, dragging and the menu pop-ups.

#include "data/assets.h"
#include "engine/hotkeys.h"
#include "startup/bar.h"
#include "startup/lifecycle.h"
#include "common/settings.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {
namespace {

// A first copy creates the named event "Tesmoor" that the guard checks. It registers all 60
// hotkeys and sets the tray icon with its tip and the icon from the assets. It starts the
// typed-code history with exactly one empty entry.
TEST_F(BarTest, FirstCopyRunsWithHotkeysTrayIconAndOneEmptyHistoryEntry) {
  Copy& first = Launch();
  ASSERT_FALSE(first.exited());
  EXPECT_TRUE(desktop.NamedEventExists("Tesmoor"));
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
  const sim::TrayIcon* icon = desktop.FindTrayIcon(first.bar());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->tip, "Sorvane");
  EXPECT_EQ(icon->ico, data::TrayIcon());
  EXPECT_EQ(first.program->globals.typed_code_history, std::vector<std::string>{""});
}

// A platform on which drag-anywhere is switched on as the tray icon is set,
// as if the user had pressed the code label in the middle of the start-up.
class DragOnAtTheTrayIcon final : public sim::SimPlatform {
 public:
  using SimPlatform::SimPlatform;
  // Sets the icon through the normal simulation, then switches drag-anywhere on immediately. A
  // later step of the start-up has to switch it off again for the next test to pass.
  void SetTrayIcon(WindowHandle window, std::string_view ico_file, std::string_view tip) override {
    SimPlatform::SetTrayIcon(window, ico_file, tip);
    SetDragAnywhere(window, true);
  }
};

// LaunchProgram must switch drag-anywhere off after the tray icon is set. Switching it off at any
// earlier step would leave it on here.
TEST_F(BarTest, TheEndOfTheStartUpSwitchesDragAnywhereOff) {
  DragOnAtTheTrayIcon& platform = desktop.NewProcessAs<DragOnAtTheTrayIcon>();
  Program program(platform);
  // RunInProcess returns true when the process is still running afterwards. It returns false for
  // the loop-return and second-copy runs below.
  ASSERT_TRUE(desktop.RunInProcess(platform, [&] { LaunchProgram(program); }));
  EXPECT_FALSE(desktop.window(program.bar).drag_anywhere);
}

// The second copy finds the named event and exits with 0 before registering anything. The first
// copy keeps its ids, its only tray icon and its keys.
TEST_F(BarTest, SecondCopyEndsAtTheGuardAndLeavesTheFirstAlone) {
  Copy& first = Launch();
  const std::vector<int> first_ids = first.program->globals.hotkey_ids;
  Copy& second = Launch();

  EXPECT_TRUE(second.exited());
  EXPECT_EQ(second.platform->exit_code(), 0);
  EXPECT_FALSE(first.exited());
  for (const sim::Hotkey& hotkey : desktop.hotkeys()) EXPECT_EQ(hotkey.process, first.platform->id());
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
  EXPECT_EQ(desktop.tray_icons().size(), 1u);
  EXPECT_EQ(first.program->globals.hotkey_ids, first_ids);

  // The first copy still takes its keys.
  RecordKeys(first);
  desktop.PressKey('A');
  desktop.RunUntilIdle();
  // The first copy records the 'A' key as the lowercase text "a".
  EXPECT_EQ(keys, std::vector<std::string>{"a"});
}

// Closing removes the named event, so the guard lets the next launch through, and that launch
// registers all 60 hotkeys again.
TEST_F(BarTest, AfterTheRunningCopyEndsANewCopyStarts) {
  Copy& first = Launch();
  desktop.RequestClose(first.bar());
  desktop.RunUntilIdle();
  ASSERT_TRUE(first.exited());
  EXPECT_FALSE(desktop.NamedEventExists("Tesmoor"));

  Copy& next = Launch();
  EXPECT_FALSE(next.exited());
  EXPECT_EQ(desktop.hotkeys().size(), 60u);
}

// Besides removing the tray icon, the clean-up empties the hotkey ids and the typed-code history
// and drops the voice pointer.
TEST_F(BarTest, CloseRequestRemovesTheTrayIconFreesTheGlobalsAndExitsWithZero) {
  Copy& copy = Launch();
  desktop.RequestClose(copy.bar());
  desktop.RunUntilIdle();
  ASSERT_TRUE(copy.exited());
  EXPECT_EQ(copy.platform->exit_code(), 0);
  EXPECT_EQ(desktop.FindTrayIcon(copy.bar()), nullptr);
  EXPECT_TRUE(copy.program->globals.hotkey_ids.empty());
  EXPECT_EQ(copy.program->globals.speech_voice, nullptr);
  EXPECT_TRUE(copy.program->globals.typed_code_history.empty());
}

// PostQuit is queued before StartProgram, so the message loop returns at once. The clean-up still
// runs and the exit code is 0.
TEST_F(BarTest, MessageLoopReturningEndsTheProgramWithZero) {
  sim::SimPlatform& platform = desktop.NewProcess();
  Program program(platform);
  platform.PostQuit();
  EXPECT_FALSE(desktop.RunInProcess(platform, [&] { StartProgram(program); }));
  EXPECT_EQ(platform.exit_code(), 0);
  EXPECT_TRUE(program.globals.hotkey_ids.empty());  // the clean-up ran
}

// Six runs: two file states times three roads out. No road writes the settings file on the way
// out. With no file, the first start's defaults are the "before" text, and they must stay as they
// are.
TEST_F(BarTest, EveryRoadOutLeavesTheSettingsFileByteForByte) {
  enum class Road { CloseRequest, LoopReturns, SecondCopyAtTheGuard };
  const std::string written = Gbk(u8"[启动]\r\n是否自动=是\r\n[发音音量]\r\n音量大小=3\r\n");
  for (bool fresh_file : {true, false}) {
    for (Road road : {Road::CloseRequest, Road::LoopReturns, Road::SecondCopyAtTheGuard}) {
      sim::Desktop screen;
      if (!fresh_file) screen.WriteProgramFile(Gbk(u8"设置.ini"), written);
      sim::SimPlatform& platform = screen.NewProcess();
      Program program(platform);
      if (road == Road::LoopReturns) platform.PostQuit();
      const bool ran_on = screen.RunInProcess(platform, [&] {
        // LoopReturns needs StartProgram so that the queued quit ends its loop. The other roads
        // use LaunchProgram, which returns with the process still running.
        road == Road::LoopReturns ? StartProgram(program) : LaunchProgram(program);
      });
      // The file is read after the start-up, so any defaults that the first start wrote count as
      // the state to keep.
      const std::string before = screen.ReadProgramFile(Gbk(u8"设置.ini"));
      if (road == Road::CloseRequest) {
        ASSERT_TRUE(ran_on);
        screen.RequestClose(program.bar);
        screen.RunUntilIdle();
      } else if (road == Road::SecondCopyAtTheGuard) {
        sim::SimPlatform& second = screen.NewProcess();
        Program copy(second);
        EXPECT_FALSE(screen.RunInProcess(second, [&] { LaunchProgram(copy); }));
      }
      // The second-copy road leaves the first process running, so that is the only road where
      // platform may stay not exited.
      EXPECT_TRUE(platform.exited() || road == Road::SecondCopyAtTheGuard) << static_cast<int>(road);
      EXPECT_EQ(screen.ReadProgramFile(Gbk(u8"设置.ini")), before) << static_cast<int>(road);
      if (!fresh_file) {
        EXPECT_EQ(before, written);
      }
    }
  }
}

// Four tray notifications, two of them from the left button, open no pop-up, add no icon, change
// no tip and end nothing.
TEST_F(BarTest, TrayIconActionsChangeNothing) {
  Copy& copy = Launch();
  for (int action : {0x0201 /* left down */, 0x0203 /* left double */, 0x0204, 0x0205}) {
    desktop.TrayIconAction(copy.bar(), action);
  }
  desktop.RunUntilIdle();
  EXPECT_TRUE(desktop.popups().empty());
  EXPECT_EQ(desktop.tray_icons().size(), 1u);
  EXPECT_EQ(desktop.FindTrayIcon(copy.bar())->tip, "Sorvane");
  EXPECT_FALSE(copy.exited());
}

// Worked: the three cases fit left = width / 2 + 320 with the half rounded down, and top = height
// − 81. For example, 1365 / 2 = 682, and 682 + 320 = 1002. The size is always 301 × 48.
TEST_F(BarTest, BarIsPlacedNearTheBottomOfTheScreen) {
  struct Case {
    int screen_width, screen_height, left, top;
  };
  for (const Case& c : {Case{1920, 1080, 1280, 999}, Case{1366, 768, 1003, 687},
                        Case{1365, 768, 1002, 687}}) {
    sim::Desktop screen;
    screen.SetScreenSize(c.screen_width, c.screen_height);
    sim::SimPlatform& platform = screen.NewProcess();
    Program program(platform);
    screen.RunInProcess(platform, [&] { LaunchProgram(program); });
    EXPECT_EQ(screen.window(program.bar).place, (Rect{c.left, c.top, 301, 48}))
        << c.screen_width << "x" << c.screen_height;
  }
}

// The six defaults are written section by section in this order, with CRLF line ends. Rate and
// volume both default to 10.
TEST_F(BarTest, FirstStartWritesTheSixDefaultsInOrder) {
  Launch();
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")),
            Gbk(u8"[输入状态]\r\n输入法=五笔\r\n"
                u8"[监听状态]\r\n监听=发音\r\n"
                u8"[操作提示]\r\n是否显示=显示\r\n"
                u8"[启动]\r\n是否自动=否\r\n"
                u8"[朗读速度]\r\n语速=10\r\n"
                u8"[发音音量]\r\n音量大小=10\r\n"));
}

// Defaults are written only when the file is absent. An existing file, even an empty one, is left
// byte for byte.
TEST_F(BarTest, AnExistingSettingsFileIsNotTouchedEvenWhenEmpty) {
  for (std::string content : {std::string(), Gbk(u8"[启动]\r\n是否自动=是\r\n")}) {
    sim::Desktop fresh;
    fresh.WriteProgramFile(Gbk(u8"设置.ini"), content);
    sim::SimPlatform& platform = fresh.NewProcess();
    Program program(platform);
    fresh.RunInProcess(platform, [&] { LaunchProgram(program); });
    EXPECT_EQ(fresh.ReadProgramFile(Gbk(u8"设置.ini")), content);
  }
}

// ReadSetting gives "" for a missing file, section or key alike. WriteSetting creates the file and
// adds sections in the order they are first written.
TEST_F(BarTest, MissingFileSectionOrKeyReadsAsTheEmptyText) {
  sim::SimPlatform& platform = desktop.NewProcess();
  Program program(platform);
  EXPECT_EQ(ReadSetting(program, kInputModeSection, kInputModeKey), "");  // no file
  desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(u8"[输入状态]\r\n输入法=拼音\r\n"));
  EXPECT_EQ(ReadSetting(program, kInputModeSection, kInputModeKey), Gbk(u8"拼音"));
  EXPECT_EQ(ReadSetting(program, kSpeechSection, kSpeechKey), "");  // no section
  EXPECT_EQ(ReadSetting(program, kInputModeSection, kSpeechKey), "");  // no key

  WriteSetting(program, kInputModeSection, kInputModeKey, Gbk(u8"英文"));
  WriteSetting(program, kSpeechSection, kSpeechKey, Gbk(u8"静音"));
  EXPECT_EQ(desktop.ReadProgramFile(Gbk(u8"设置.ini")),
            Gbk(u8"[输入状态]\r\n输入法=英文\r\n[监听状态]\r\n监听=静音\r\n"));
}

// A left press on a label turns drag-anywhere on, a further press while it is on changes nothing,
// and a move by the user turns it off. Drag moves the bar by exactly the given offsets and also
// ends with it off.
TEST_F(BarTest, DragAnywhereFollowsLabelPressesAndBarMoves) {
  Copy& copy = Launch();
  const WindowHandle bar = copy.bar();
  auto drag_on = [&] { return desktop.window(bar).drag_anywhere; };

  desktop.RightPress(bar, kCodeLabel);  // no handler
  desktop.RunUntilIdle();
  EXPECT_FALSE(drag_on());

  desktop.LeftPress(bar, kCodeLabel);
  desktop.LeftRelease(bar, kCodeLabel);
  desktop.RunUntilIdle();
  EXPECT_TRUE(drag_on());  // stays on until the bar moves

  desktop.LeftPress(bar, kCandidateLabel);  // already on: nothing changes
  desktop.RunUntilIdle();
  EXPECT_TRUE(drag_on());

  desktop.MoveByUser(bar, 100, 200);
  desktop.RunUntilIdle();
  EXPECT_FALSE(drag_on());

  const Rect before = desktop.window(bar).place;
  desktop.Drag(bar, kCandidateLabel, -30, -40);
  desktop.RunUntilIdle();
  EXPECT_EQ(desktop.window(bar).place.left, before.left - 30);
  EXPECT_EQ(desktop.window(bar).place.top, before.top - 40);
  EXPECT_FALSE(drag_on());
}

TEST_F(BarTest, MainMenuOpensAtTheMouseFromTheProductLabelAndAtTheBarFromTheModeLabel) {
  Copy& copy = Launch();
  const WindowHandle bar = copy.bar();
  const Rect place = desktop.window(bar).place;
  // The pointer is set away from the bar at (5, 7). The popups opened from the product label are
  // still recorded at that label's centre, not at this point.
  desktop.SetMousePosition(5, 7);

  // One action after the other: an open menu takes the releases that wait.
  desktop.LeftPress(bar, kProductLabel);
  desktop.RunUntilIdle();
  desktop.RightPress(bar, kProductLabel);
  desktop.RunUntilIdle();
  desktop.RightPress(bar, kModeLabel);  // the press does nothing
  desktop.RightRelease(bar, kModeLabel);
  desktop.RunUntilIdle();

  ASSERT_EQ(desktop.popups().size(), 3u);
  // The centre uses integer halving of the label's screen rectangle: left + width / 2 and top +
  // height / 2.
  const Rect product = BarWindow(copy).ScreenRect(kProductLabel);
  for (int i = 0; i < 2; ++i) {
    const sim::PopupRecord& popup = desktop.popups()[i];
    EXPECT_EQ(popup.menu, kMainMenu);
    EXPECT_TRUE(popup.at_mouse);
    EXPECT_EQ(popup.x, product.left + product.width / 2);
    EXPECT_EQ(popup.y, product.top + product.height / 2);
  }
  // The menu opened from the mode label's right release is placed at the bar's top-left corner,
  // not at the mouse.
  const sim::PopupRecord& at_bar = desktop.popups()[2];
  EXPECT_FALSE(at_bar.at_mouse);
  EXPECT_EQ(at_bar.x, place.left);
  EXPECT_EQ(at_bar.y, place.top);
}

}  // namespace
}  // namespace ime::testing
