#include "accessories/menu_commands.h"

#include <string>

#include "common/bar_controls.h"
#include "common/exit.h"
#include "common/program_state.h"
#include "common/settings.h"

namespace ime {
namespace {

// The logon of the current user.
constexpr int kCurrentUserLogon = 1;

}  // namespace

void OnStartWithSystemMenuClick(Program& program, const Event&) {
  Platform& platform = program.platform;
  if (platform.IsMenuChecked(program.bar, kAutoStartItem)) {
    platform.SetMenuChecked(program.bar, kAutoStartItem, false);
    WriteSetting(program, kAutoStartSection, kAutoStartKey, "否");
    platform.RemoveAutoRunEntry(kAutoRunEntryName);
  } else {
    WriteSetting(program, kAutoStartSection, kAutoStartKey, "是");
    // The entry starts the running program's own file, which is there, whatever
    // it is named; quoted, so a blank in its path does not cut it.
    std::string command_line = "\"";
    command_line += platform.OwnProgramPath();
    command_line += '"';
    platform.AddAutoRunEntry(kAutoRunEntryName, command_line, kCurrentUserLogon);
    platform.SetMenuChecked(program.bar, kAutoStartItem, true);
  }
}

void OnShowHintsMenuClick(Program& program, const Event&) {
  Platform& platform = program.platform;
  if (platform.IsMenuChecked(program.bar, kHintItem)) {
    platform.SetMenuChecked(program.bar, kHintItem, false);
    WriteSetting(program, kHintSection, kHintKey, "不显示");
  } else {
    platform.SetMenuChecked(program.bar, kHintItem, true);
    WriteSetting(program, kHintSection, kHintKey, "显示");
  }
}

void OnAboutMenuClick(Program& program, const Event&) {
  program.platform.MessageBox(program.bar, kAboutText, kAboutTitle, kMbOk);
}

void OnExitMenuClick(Program& program, const Event&) {
  program.globals.dictionary_text.clear();
  RemoveTrayIcon(program);
  EndProgram(program);
}

}  // namespace ime
