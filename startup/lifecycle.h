// Start and end of the program: the single-instance guard, the tray icon and the
// bar's close request.
#pragma once

#include <string_view>

#include "common/exit.h"

namespace ime {

struct Program;

// Returns only when no other copy holds the guard event; otherwise ends the program.
void EnsureSingleInstance(Program& program, std::string_view guard_name);
// Sets the bar's tray icon with the tip "Sorvane"; the mouse action is not used.
void InstallTrayIcon(Program& program, int mouse_action);
// The bar's close request: remove the tray icon, end the program.
[[noreturn]] void QuitFromMainBar(Program& program);

}  // namespace ime
