// The real program on the Windows backend: closing the bar takes its icon out
// of the notification area before the program ends.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win32/win32_platform.h"
#include "startup/program_start.h"
#include "tests/win32/conformance/user_actions.h"

namespace ime::conformance {
namespace {

// The program runs in a child process, which its close ends. The clean-up at
// the exit (run after the close's own steps) looks at the tray.
TEST(Win32ProgramTest, AfterTheBarIsClosedNoTrayIconIsLeft) {
  EXPECT_EXIT(
      {
        win32::Win32Platform platform;
        Program program(platform);
        LaunchProgram(program);
        const HWND bar = reinterpret_cast<HWND>(program.bar);
        const bool at_start = TrayIconShown(bar);
        platform.SetExitCleanup([bar, at_start] {
          std::fprintf(stderr, "tray icon at start %d, at the end %d\n", at_start ? 1 : 0,
                       TrayIconShown(bar) ? 1 : 0);
          std::fflush(stderr);
        });
        ::PostMessageA(bar, WM_CLOSE, 0, 0);
        platform.RunMessageLoop();
        std::exit(7);  // the close did not end the program
      },
      ::testing::ExitedWithCode(0), "tray icon at start 1, at the end 0");
}

}  // namespace
}  // namespace ime::conformance
