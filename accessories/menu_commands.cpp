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

// The tick and 是否自动 show what the system holds: they change only once the
// entry has been added or removed; when the system refuses, both stay as they
// were and the user is told.
void OnStartWithSystemMenuClick(Program& program, const Event&) {
  Platform& platform = program.platform;
  if (platform.IsMenuChecked(program.bar, kAutoStartItem)) {
    if (!platform.RemoveAutoRunEntry(kAutoRunEntryName)) {
      platform.MessageBox(program.bar, kAutoRunNotRemovedText, "", kMbOk);
      return;
    }
    platform.SetMenuChecked(program.bar, kAutoStartItem, false);
    WriteSetting(program, kAutoStartSection, kAutoStartKey, "否");
  } else {
    // The entry starts the running program's own file, which is there, whatever
    // it is named; quoted, so a blank in its path does not cut it.
    std::string command_line = "\"";
    command_line += platform.OwnProgramPath();
    command_line += '"';
    if (!platform.AddAutoRunEntry(kAutoRunEntryName, command_line, kCurrentUserLogon)) {
      platform.MessageBox(program.bar, kAutoRunNotAddedText, "", kMbOk);
      return;
    }
    WriteSetting(program, kAutoStartSection, kAutoStartKey, "是");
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
