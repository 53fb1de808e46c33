// The program's start: the global state's creation and release, and the entry point.
#pragma once

#include "common/program_state.h"

namespace ime {

// The program's entry point: creates the global state, the bar (whose creation
// handler initialises everything), runs the message loop. Never returns.
[[noreturn]] void StartProgram(Program& program);

// Steps of StartProgram before the message loop: globals, exit clean-up, the bar.
// Split out so that tests can drive the loop themselves.
void LaunchProgram(Program& program);

void CreateGlobals(Program& program);
void FreeGlobals(Program& program);

}  // namespace ime
