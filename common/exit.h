// The roads out of the program, which every subsystem that ends it takes.
#pragma once

namespace ime {

struct Program;

// Removes the bar's tray icon.
void RemoveTrayIcon(Program& program);
// Runs the exit clean-up and ends the process with exit code 0. Never returns.
[[noreturn]] void EndProgram(Program& program);

}  // namespace ime
