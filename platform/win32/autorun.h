// The logon task that starts the program from Windows Vista on. Internal to the
// Windows backend (autorun.cpp).
#pragma once

#include <string>

namespace ime::win32 {

// The user who runs the program, as DOMAIN\user (a domain account's name alone
// may not be found); "" when it cannot be told.
std::wstring CurrentUser();
// The program and the arguments of a command line whose program may be quoted.
void SplitCommandLine(const std::wstring& command_line, std::wstring& program, std::wstring& arguments);
// The Task Scheduler's XML of a task that runs the program with the highest
// privileges the user has when `user` logs on (any user when empty), on
// batteries too, with no time limit and at the normal priority of a program the
// user starts.
std::wstring LogonTaskXml(const std::wstring& user, const std::wstring& program, const std::wstring& arguments);
// The name of the logon task of the entry `name` for `user` (DOMAIN\user): the
// tasks are the machine's, so each user's has a name of its own, "name (DOMAIN-user)",
// with every character that a task's name cannot hold replaced by '-'. `name`
// alone when the user cannot be told (the task then serves every logon).
std::wstring LogonTaskName(const std::wstring& name, const std::wstring& user);

}  // namespace ime::win32
