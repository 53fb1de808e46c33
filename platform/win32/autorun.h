// The logon task that starts the program from Windows Vista on. Internal to the
// Windows backend (autorun.cpp).
#pragma once

#include "platform/win32/win32_api.h"

#include <string>
#include <vector>

namespace ime::win32 {

// The user who runs the program, as DOMAIN\user (a domain account's name alone
// may not be found); "" when it cannot be told.
std::wstring CurrentUser();
// The SID of the user who runs the program, as text (S-1-5-21-...); "" when it
// cannot be told.
std::wstring CurrentUserSid();
// Whether the account text, as a task holds it (DOMAIN\user, user, or a SID
// as text), names the account of the SID.
bool NamesAccount(const std::wstring& account, const std::wstring& sid);
// The users of a task's logon triggers ("" for a trigger of any user's logon)
// and the user of its principal ("" for none), as the task's XML holds them.
void TaskXmlLogonUsers(const std::wstring& xml, std::vector<std::wstring>& logon_users, std::wstring& principal_user);
// Whether a task with logon triggers for these users ("" for any user's logon)
// and this principal ("" for none) starts at the logon of the user with the SID
// and as that user.
bool StartsAtLogonOf(const std::vector<std::wstring>& logon_trigger_users, const std::wstring& principal_user,
                     const std::wstring& sid);

// What the creation of the Task Scheduler 2.0 says of it: it is there; the
// system has none (before Vista: the class is not registered); or it is there
// and cannot be used (any other failure).
enum class TaskSchedulerPresence { Created, Absent, Unusable };
TaskSchedulerPresence TaskSchedulerFromCreation(HRESULT created);

// The program and the arguments of a command line whose program may be quoted.
void SplitCommandLine(const std::wstring& command_line, std::wstring& program, std::wstring& arguments);
// The Task Scheduler's XML of a task that runs the program with the highest
// privileges the user has when `user` logs on (any user when empty), on
// batteries too, with no time limit and at the normal priority of a program the
// user starts.
std::wstring LogonTaskXml(const std::wstring& user, const std::wstring& program, const std::wstring& arguments);
// The name of the logon task of the entry `name` for `account` (the user's SID
// as text; earlier versions named it DOMAIN\user): the tasks are the
// machine's, so each user's has a name of its own, "name (account)", with every
// character that a task's name cannot hold replaced by '-'. `name` alone for
// an empty account.
std::wstring LogonTaskName(const std::wstring& name, const std::wstring& account);

}  // namespace ime::win32
