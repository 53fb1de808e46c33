// The logon task that starts the program from Windows Vista on. Internal to the
// Windows backend (autorun.cpp).
#pragma once

#include <string>

namespace ime::win32 {

// The program and the arguments of a command line whose program may be quoted.
void SplitCommandLine(const std::wstring& command_line, std::wstring& program, std::wstring& arguments);
// The Task Scheduler's XML of a task that runs the program with the highest
// privileges the user has when `user` logs on (any user when empty), on
// batteries too and with no time limit.
std::wstring LogonTaskXml(const std::wstring& user, const std::wstring& program, const std::wstring& arguments);

}  // namespace ime::win32
