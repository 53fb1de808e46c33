// The program's entry point on Windows.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"
#include "startup/program_start.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ime::win32::Win32Platform platform;
  ime::Program program(platform);
  ime::StartProgram(program);
}
