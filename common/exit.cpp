#include "common/exit.h"

#include <cstdlib>

#include "common/program_state.h"

namespace ime {

void RemoveTrayIcon(Program& program) { program.platform.RemoveTrayIcon(program.bar); }

void EndProgram(Program& program) {
  program.platform.ExitProcess(0);
  std::abort();  // a backend's ExitProcess never returns
}

}  // namespace ime
