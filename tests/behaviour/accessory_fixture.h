// A running copy of the program whose accessory windows a test opens from
// 主菜单, with the user's steps inside the modal window scripted beforehand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/bar_controls.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"

namespace ime::testing {

class AccessoryTest : public BarTest {
 protected:
  void Start(const std::u8string& settings) {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"), Gbk(settings));
    copy = &Launch();
    bar = copy->bar();
    platform = copy->platform;
  }
  // Opens the window of the menu item; `steps` run in turn whenever the
  // window's loop has nothing left to do (the last one closes the window).
  void Open(const std::u8string& item, std::vector<std::function<void()>> steps) {
    for (auto& step : steps) desktop.ScriptModalStep(std::move(step));
    desktop.ScriptMenuChoice(Gbk(item));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
    EXPECT_EQ(desktop.unused_modal_steps(), 0u);
  }
  WindowHandle Window(const std::u8string& name) { return platform->FindWindow(Gbk(name)); }
  std::string Setting(const std::u8string& section, const std::u8string& key) {
    return platform->GetProfileString(Gbk(section), Gbk(key), "", desktop.ProgramFilePath(Gbk(u8"设置.ini")));
  }
  void Keys(std::initializer_list<unsigned> keys) {
    for (unsigned key : keys) desktop.PressKey(key);
  }

  Copy* copy = nullptr;
  WindowHandle bar = 0;
  sim::SimPlatform* platform = nullptr;
};

}  // namespace ime::testing
