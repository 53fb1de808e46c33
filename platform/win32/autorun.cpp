// The programs started when the user logs on.
//
// The program's manifest asks for administrator rights. From Windows Vista on,
// Windows does not start such a program from the Run key at logon, so there the
// entry is a logon task of the Task Scheduler that runs with the highest
// privileges; Windows XP has no Task Scheduler 2.0 and no elevation, and there
// the entry is a value of the current user's Run key. Removing an entry clears
// both places, so an entry made before an upgrade of Windows goes too.
//
// The Run key is the user's own, but the tasks are the machine's: each user's
// task is named for the user (LogonTaskName), so that one user's entry neither
// replaces nor removes another's. A task of the entry's bare name is one that
// served every user of the machine under that name; removing the entry removes
// it too.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

#include "platform/win32/autorun.h"

#include <oleauto.h>
#include <taskschd.h>

#include <string>
#include <string_view>

#include "platform/win32/encodings.h"
#include "platform/win32/owned.h"
#include "platform/win32/problem_report.h"

namespace ime::win32 {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kCurrentUserLogon = 1;

// The Task Scheduler 2.0 (Windows Vista on), connected, with its root folder;
// both empty where the system has none, or where it is there but cannot be
// reached (its service is not running): then `unreachable`, and the entry can be
// neither made nor removed, since Windows would not start the program from the
// Run key.
struct TaskScheduler {
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
  bool unreachable = false;
};

TaskScheduler ConnectTaskScheduler(const char* where) {
  TaskScheduler scheduler;
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                scheduler.service.OutVoid()))) {
    return {};
  }
  OwnedVariant none;
  OwnedBstr root_path(L"\\");
  if (FAILED(scheduler.service->Connect(none.value, none.value, none.value, none.value)) ||
      FAILED(scheduler.service->GetFolder(root_path.get(), scheduler.root.Out()))) {
    ReportProblem(std::string(where) + ": the Task Scheduler is there but cannot be reached");
    TaskScheduler none_reached;
    none_reached.unreachable = true;
    return none_reached;
  }
  return scheduler;
}

}  // namespace

std::wstring CurrentUser() {
  wchar_t name[257] = {};
  DWORD length = 257;
  if (!::GetUserNameW(name, &length)) return {};
  wchar_t domain[256] = {};
  const DWORD domain_length = ::GetEnvironmentVariableW(L"USERDOMAIN", domain, 256);
  if (domain_length == 0 || domain_length >= 256) return name;
  return std::wstring(domain) + L"\\" + name;
}

namespace {

// A text as XML character data.
std::wstring XmlText(const std::wstring& text) {
  std::wstring escaped;
  for (wchar_t c : text) {
    switch (c) {
      case L'&': escaped += L"&amp;"; break;
      case L'<': escaped += L"&lt;"; break;
      case L'>': escaped += L"&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Registers (or replaces) the current user's task of the entry `name`, which runs
// the command line, with the highest privileges, when the user logs on. False
// when it could not be.
bool RegisterLogonTask(const TaskScheduler& scheduler, const std::wstring& name, const std::wstring& command_line) {
  const std::wstring user = CurrentUser();
  std::wstring program, arguments;
  SplitCommandLine(command_line, program, arguments);
  const OwnedBstr task_name(LogonTaskName(name, user)), xml(LogonTaskXml(user, program, arguments));
  OwnedVariant none, user_variant{std::wstring_view(user)};
  ComPtr<IRegisteredTask> registered;
  return SUCCEEDED(scheduler.root->RegisterTask(task_name.get(), xml.get(), TASK_CREATE_OR_UPDATE,
                                                user.empty() ? none.value : user_variant.value, none.value,
                                                TASK_LOGON_INTERACTIVE_TOKEN, none.value, registered.Out()));
}

// Deletes the task; true when there is no such task now.
bool DeleteLogonTask(const TaskScheduler& scheduler, const std::wstring& name) {
  const OwnedBstr task_name(name);
  const HRESULT result = scheduler.root->DeleteTask(task_name.get(), 0);
  return SUCCEEDED(result) || result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
         result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// Deletes the value of the current user's Run key; true when there is no such
// value now.
bool DeleteRunValue(const std::string& name) {
  HKEY key = nullptr;
  const LONG opened = ::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return true;  // no Run key, so no value
  if (opened != ERROR_SUCCESS) return false;
  const LONG deleted = ::RegDeleteValueA(key, name.c_str());
  ::RegCloseKey(key);
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

}  // namespace

void SplitCommandLine(const std::wstring& command_line, std::wstring& program, std::wstring& arguments) {
  std::size_t end = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    end = command_line.find(L'"', 1);
    if (end == std::wstring::npos) end = command_line.size();
    program = command_line.substr(1, end - 1);
    end = end < command_line.size() ? end + 1 : end;
  } else {
    end = command_line.find(L' ');
    if (end == std::wstring::npos) end = command_line.size();
    program = command_line.substr(0, end);
  }
  const std::size_t rest = command_line.find_first_not_of(L' ', end);
  arguments = rest == std::wstring::npos ? std::wstring() : command_line.substr(rest);
}

std::wstring LogonTaskXml(const std::wstring& user, const std::wstring& program, const std::wstring& arguments) {
  const std::wstring user_id = user.empty() ? L"" : L"<UserId>" + XmlText(user) + L"</UserId>";
  return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
         L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
         L"<Triggers><LogonTrigger><Enabled>true</Enabled>" + user_id + L"</LogonTrigger></Triggers>"
         L"<Principals><Principal id=\"Author\">" + user_id +
         L"<LogonType>InteractiveToken</LogonType><RunLevel>HighestAvailable</RunLevel></Principal></Principals>"
         L"<Settings><MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
         L"<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
         L"<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>"
         L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit><Priority>4</Priority><Enabled>true</Enabled></Settings>"
         L"<Actions Context=\"Author\"><Exec><Command>" + XmlText(program) + L"</Command>" +
         (arguments.empty() ? L"" : L"<Arguments>" + XmlText(arguments) + L"</Arguments>") +
         L"</Exec></Actions></Task>";
}

std::wstring LogonTaskName(const std::wstring& name, const std::wstring& user) {
  if (user.empty()) return name;
  std::wstring task = name + L" (" + user + L")";
  for (wchar_t& c : task) {
    if (c < L' ' || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) c = L'-';
  }
  return task;
}

bool Win32Platform::AddAutoRunEntry(std::string_view name, std::string_view command_line, int scope) {
  if (name.empty() || scope != kCurrentUserLogon) {
    ReportProblem("AddAutoRunEntry: entry '" + std::string(name) + "' with the scope " + std::to_string(scope) +
                  " (only 1, the current user's logon, is known)");
    return false;
  }
  const TaskScheduler scheduler = ConnectTaskScheduler("AddAutoRunEntry");
  if (scheduler.unreachable) return false;  // reported
  if (scheduler.root) {
    if (!RegisterLogonTask(scheduler, WideText(name, CP_ACP), WideText(command_line, CP_ACP))) {
      ReportProblem("AddAutoRunEntry: the logon task of '" + std::string(name) + "' could not be registered");
      return false;
    }
    return true;
  }
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    ReportProblem("AddAutoRunEntry: the Run key cannot be opened");
    return false;
  }
  const std::string value_name(name);
  const std::string value(command_line);
  const bool written = ::RegSetValueExA(key, value_name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  if (!written) ReportProblem("AddAutoRunEntry: the value '" + value_name + "' cannot be written");
  ::RegCloseKey(key);
  return written;
}

bool Win32Platform::RemoveAutoRunEntry(std::string_view name) {
  if (name.empty()) {
    ReportProblem("RemoveAutoRunEntry: an entry without a name");
    return false;
  }
  const TaskScheduler scheduler = ConnectTaskScheduler("RemoveAutoRunEntry");
  bool removed = !scheduler.unreachable;
  if (scheduler.root) {
    const std::wstring wide_name = WideText(name, CP_ACP);
    const std::wstring own_task = LogonTaskName(wide_name, CurrentUser());
    bool tasks_gone = DeleteLogonTask(scheduler, own_task);
    if (own_task != wide_name) tasks_gone = DeleteLogonTask(scheduler, wide_name) && tasks_gone;
    if (!tasks_gone) {
      ReportProblem("RemoveAutoRunEntry: a logon task of '" + std::string(name) + "' could not be deleted");
      removed = false;
    }
  }
  if (!DeleteRunValue(std::string(name))) {
    ReportProblem("RemoveAutoRunEntry: the value '" + std::string(name) + "' of the Run key could not be deleted");
    removed = false;
  }
  return removed;
}

}  // namespace ime::win32
