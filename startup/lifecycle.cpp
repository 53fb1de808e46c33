/*
 * Handles the single-instance guard event, the tray icon and the bar's close request.
 */
#include "startup/lifecycle.h"

#include "common/program_state.h"
#include "data/assets.h"

namespace ime {

void EnsureSingleInstance(Program& program, std::string_view guard_name) {
  Platform& platform = program.platform;
  // If the guard event opens, an earlier copy created it; otherwise this copy creates it so that
  // later copies find it.
  if (platform.OpenEventA(kEventAllAccess, false, guard_name) != 0) EndProgram(program);
  platform.CreateEventA(false, false, guard_name);
}

void InstallTrayIcon(Program& program, int) {
  program.platform.SetTrayIcon(program.bar, data::TrayIcon(), "Sorvane");
}

void QuitFromMainBar(Program& program) {
  RemoveTrayIcon(program);
  EndProgram(program);
}

}  // namespace ime
