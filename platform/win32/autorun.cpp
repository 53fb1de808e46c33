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
// task is named for the user's account by its SID (LogonTaskName), which stays
// when the computer or the account is renamed, so that one user's entry neither
// replaces nor removes another's and is found again. Two older forms count as
// the user's too: a task named for the user's DOMAIN-user name, and a task of
// the entry's bare name that starts at this user's logon (one name once served
// every user of the machine).
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

#include "platform/win32/autorun.h"

#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

#include <string>
#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/win32/encodings.h"
#include "platform/win32/owned.h"
#include "platform/win32/problem_report.h"

namespace ime::win32 {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kCurrentUserLogon = 1;

// The Task Scheduler 2.0 (Windows Vista on), connected, with its root folder;
// both empty where the system has none, or where it is there but cannot be
// reached or used: then `unreachable`, and the entry can be neither made nor
// removed, since Windows would not start the program from the Run key.
struct TaskScheduler {
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
  bool unreachable = false;
};

// A Task Scheduler that is there and cannot be used.
TaskScheduler UnreachableTaskScheduler() {
  TaskScheduler scheduler;
  scheduler.unreachable = true;
  return scheduler;
}

TaskScheduler ConnectTaskScheduler(const char* where) {
  TaskScheduler scheduler;
  const HRESULT created = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                             scheduler.service.OutVoid());
  switch (TaskSchedulerFromCreation(created)) {
    case TaskSchedulerPresence::Absent:
      return {};
    case TaskSchedulerPresence::Unusable:
      ReportFailedResult(std::string(where) + ": CoCreateInstance(CLSID_TaskScheduler)", created);
      return UnreachableTaskScheduler();
    case TaskSchedulerPresence::Created:
      break;
  }
  OwnedVariant none;
  OwnedBstr root_path(L"\\");
  if (FAILED(scheduler.service->Connect(none.value, none.value, none.value, none.value)) ||
      FAILED(scheduler.service->GetFolder(root_path.get(), scheduler.root.Out()))) {
    ReportProblem(std::string(where) + ": the Task Scheduler is there but cannot be reached");
    return UnreachableTaskScheduler();
  }
  return scheduler;
}

// A SID as text ("S-1-5-21-..."); "" when it cannot be converted.
std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return {};
  std::wstring converted(text);
  ::LocalFree(text);
  return converted;
}

// The text of a BSTR handed out by a call, which is freed.
std::wstring TakeText(BSTR text) {
  std::wstring taken = text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
  ::SysFreeString(text);
  return taken;
}

}  // namespace

TaskSchedulerPresence TaskSchedulerFromCreation(HRESULT created) {
  if (SUCCEEDED(created)) return TaskSchedulerPresence::Created;
  // Only a class that is not registered means a Windows before Vista.
  return created == REGDB_E_CLASSNOTREG ? TaskSchedulerPresence::Absent : TaskSchedulerPresence::Unusable;
}

std::wstring CurrentUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  const OwnedKernelHandle owned_token(token);
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

bool NamesAccount(const std::wstring& account, const std::wstring& sid) {
  if (account.empty() || sid.empty()) return false;
  if (account.size() > 2 && (account[0] == L'S' || account[0] == L's') && account[1] == L'-') {
    // A SID as text: "S-", then digits and dashes alone.
    return L"S" + account.substr(1) == sid;
  }
  DWORD sid_size = 0, domain_size = 0;
  SID_NAME_USE use{};
  ::LookupAccountNameW(nullptr, account.c_str(), nullptr, &sid_size, nullptr, &domain_size, &use);
  if (sid_size == 0) return false;
  std::vector<BYTE> found(sid_size);
  std::wstring domain(domain_size + 1, L'\0');
  if (!::LookupAccountNameW(nullptr, account.c_str(), found.data(), &sid_size, domain.data(), &domain_size, &use)) {
    return false;
  }
  const std::wstring found_sid = SidText(found.data());
  return !found_sid.empty() && found_sid == sid;
}

namespace {

// The character data of an element's text: the five entities XML defines and
// numeric character references made plain.
std::wstring XmlCharacterData(std::wstring_view text) {
  std::wstring plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t end = text[at] == L'&' ? text.find(L';', at) : std::wstring_view::npos;
    if (end == std::wstring_view::npos) {
      plain += text[at];
      continue;
    }
    const std::wstring_view entity = text.substr(at + 1, end - at - 1);
    if (entity == L"amp") plain += L'&';
    else if (entity == L"lt") plain += L'<';
    else if (entity == L"gt") plain += L'>';
    else if (entity == L"quot") plain += L'"';
    else if (entity == L"apos") plain += L'\'';
    else if (entity.size() > 1 && entity[0] == L'#') {
      const bool hex = entity[1] == L'x' || entity[1] == L'X';
      const std::wstring digits(entity.substr(hex ? 2 : 1));
      plain += static_cast<wchar_t>(std::wcstoul(digits.c_str(), nullptr, hex ? 16 : 10));
    } else {
      plain += text.substr(at, end - at + 1);
    }
    at = end;
  }
  return plain;
}

// The first `most` elements `name` of the XML text, each as its content (""
// for an empty element).
std::vector<std::wstring_view> XmlElements(std::wstring_view xml, std::wstring_view name, std::size_t most) {
  std::vector<std::wstring_view> elements;
  const std::wstring open = L"<" + std::wstring(name);
  const std::wstring close = L"</" + std::wstring(name) + L">";
  std::size_t at = 0;
  while (elements.size() < most && (at = xml.find(open, at)) != std::wstring_view::npos) {
    const std::size_t after_name = at + open.size();
    const wchar_t next = after_name < xml.size() ? xml[after_name] : L'\0';
    const std::size_t tag_end = xml.find(L'>', after_name);
    if (tag_end == std::wstring_view::npos) break;
    if (next != L'>' && next != L'/' && next != L' ' && next != L'\t' && next != L'\r' && next != L'\n') {
      at = after_name;  // another element whose name begins so
      continue;
    }
    if (xml[tag_end - 1] == L'/') {
      elements.emplace_back();
      at = tag_end + 1;
      continue;
    }
    const std::size_t end = xml.find(close, tag_end + 1);
    if (end == std::wstring_view::npos) break;
    elements.push_back(xml.substr(tag_end + 1, end - tag_end - 1));
    at = end + close.size();
  }
  return elements;
}

// The user an element's UserId child names; "" when it has none.
std::wstring UserIdOf(std::wstring_view element) {
  const std::vector<std::wstring_view> user = XmlElements(element, L"UserId", 1);
  return user.empty() ? std::wstring() : XmlCharacterData(user[0]);
}

}  // namespace

void TaskXmlLogonUsers(const std::wstring& xml, std::vector<std::wstring>& logon_users, std::wstring& principal_user) {
  logon_users.clear();
  for (std::wstring_view trigger : XmlElements(xml, L"LogonTrigger", std::wstring::npos)) {
    logon_users.push_back(UserIdOf(trigger));
  }
  const std::vector<std::wstring_view> principal = XmlElements(xml, L"Principal", 1);
  principal_user = principal.empty() ? std::wstring() : UserIdOf(principal[0]);
}

bool StartsAtLogonOf(const std::vector<std::wstring>& logon_trigger_users, const std::wstring& principal_user,
                     const std::wstring& sid) {
  if (!principal_user.empty() && !NamesAccount(principal_user, sid)) return false;
  for (const std::wstring& user : logon_trigger_users) {
    if (user.empty() || NamesAccount(user, sid)) return true;
  }
  return false;
}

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

// Registers (or replaces) the current user's task of the entry `name`, named for
// the user's SID, which runs the command line, with the highest privileges,
// when the user logs on. False when it could not be.
bool RegisterLogonTask(const TaskScheduler& scheduler, const std::wstring& name, const std::wstring& sid,
                       const std::wstring& command_line) {
  const std::wstring user = CurrentUser();
  std::wstring program, arguments;
  SplitCommandLine(command_line, program, arguments);
  const OwnedBstr task_name(LogonTaskName(name, sid)), xml(LogonTaskXml(user, program, arguments));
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

// The task `name`, null when there is none.
ComPtr<IRegisteredTask> FindTask(const TaskScheduler& scheduler, const std::wstring& name) {
  const OwnedBstr task_name(name);
  ComPtr<IRegisteredTask> task;
  if (FAILED(scheduler.root->GetTask(task_name.get(), task.Out()))) task.reset();
  return task;
}

// Whether the task starts its program at the logon of the user with the SID
// and as that user: what its XML says of its logon triggers and principal.
bool TaskStartsAtLogonOf(IRegisteredTask& task, const std::wstring& sid) {
  BSTR xml = nullptr;
  if (FAILED(task.get_Xml(&xml))) return false;
  std::vector<std::wstring> logon_users;
  std::wstring principal_user;
  TaskXmlLogonUsers(TakeText(xml), logon_users, principal_user);
  return StartsAtLogonOf(logon_users, principal_user, sid);
}

// The names of the user's logon tasks of the entry `name` that are there now:
// the one named for the user's SID, one named for the user as earlier versions
// named it, and the bare name's when it starts at this user's logon.
std::vector<std::wstring> UsersLogonTasks(const TaskScheduler& scheduler, const std::wstring& name,
                                          const std::wstring& sid) {
  std::vector<std::wstring> tasks;
  std::vector<std::wstring> names;
  if (!sid.empty()) names.push_back(LogonTaskName(name, sid));
  if (const std::wstring user = CurrentUser(); !user.empty()) names.push_back(LogonTaskName(name, user));
  for (const std::wstring& task_name : names) {
    if (FindTask(scheduler, task_name)) tasks.push_back(task_name);
  }
  if (ComPtr<IRegisteredTask> shared = FindTask(scheduler, name); shared && TaskStartsAtLogonOf(*shared.get(), sid)) {
    tasks.push_back(name);
  }
  return tasks;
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

std::wstring LogonTaskName(const std::wstring& name, const std::wstring& account) {
  if (account.empty()) return name;
  std::wstring task = name + L" (" + account + L")";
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
    const std::wstring sid = CurrentUserSid();
    if (sid.empty()) {
      ReportProblem("AddAutoRunEntry: the user's SID cannot be told");
      return false;
    }
    if (!RegisterLogonTask(scheduler, WideText(name, CP_ACP), sid, WideText(command_line, CP_ACP))) {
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
    bool tasks_gone = true;
    for (const std::wstring& task : UsersLogonTasks(scheduler, WideText(name, CP_ACP), CurrentUserSid())) {
      tasks_gone = DeleteLogonTask(scheduler, task) && tasks_gone;
    }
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

bool Win32Platform::HasAutoRunEntry(std::string_view name) {
  if (name.empty()) {
    ReportProblem("HasAutoRunEntry: an entry without a name");
    return false;
  }
  const TaskScheduler scheduler = ConnectTaskScheduler("HasAutoRunEntry");
  if (scheduler.unreachable) return false;  // reported
  if (scheduler.root) return !UsersLogonTasks(scheduler, WideText(name, CP_ACP), CurrentUserSid()).empty();
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  const std::string value_name(name);
  const bool found = ::RegQueryValueExA(key, value_name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  return found;
}

}  // namespace ime::win32
