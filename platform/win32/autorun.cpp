// The programs started when the user logs on.
//
// The program's manifest asks for administrator rights. From Windows Vista on,
// Windows does not start such a program from the Run key at logon, so there the
// entry is a logon task of the Task Scheduler that runs with the highest
// privileges; Windows XP has no Task Scheduler 2.0 and no elevation, and there
// the entry is a value of the current user's Run key. Removing an entry clears
// both places, so an entry made before an upgrade of Windows goes too.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

#include "platform/win32/autorun.h"

#include <oleauto.h>
#include <taskschd.h>

#include <string>

#include "platform/win32/owned.h"
#include "platform/win32/problem_report.h"

namespace ime::win32 {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kCurrentUserLogon = 1;

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// A BSTR that frees itself.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : text_(::SysAllocString(text.c_str())) {}
  ~Bstr() { ::SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

// A VARIANT holding nothing or a text.
struct Variant {
  Variant() { ::VariantInit(&value); }
  explicit Variant(const std::wstring& text) : Variant() {
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocString(text.c_str());
  }
  ~Variant() { ::VariantClear(&value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT value;
};

// The Task Scheduler 2.0 (Windows Vista on), connected, with its root folder;
// both empty where the system has none.
struct TaskScheduler {
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
};

TaskScheduler ConnectTaskScheduler(const char* where) {
  TaskScheduler scheduler;
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                scheduler.service.OutVoid()))) {
    return {};
  }
  Variant none;
  Bstr root_path(L"\\");
  if (FAILED(scheduler.service->Connect(none.value, none.value, none.value, none.value)) ||
      FAILED(scheduler.service->GetFolder(root_path, scheduler.root.Out()))) {
    ReportProblem(std::string(where) + ": the Task Scheduler is there but cannot be reached");
    return {};
  }
  return scheduler;
}

// The user who runs the program, as DOMAIN\user (a domain account's name alone
// may not be found); "" when it cannot be told.
std::wstring CurrentUser() {
  wchar_t name[257] = {};
  DWORD length = 257;
  if (!::GetUserNameW(name, &length)) return {};
  wchar_t domain[256] = {};
  const DWORD domain_length = ::GetEnvironmentVariableW(L"USERDOMAIN", domain, 256);
  if (domain_length == 0 || domain_length >= 256) return name;
  return std::wstring(domain) + L"\\" + name;
}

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

// Registers (or replaces) a task that runs the command line, with the highest
// privileges, when the current user logs on. False when it could not be.
bool RegisterLogonTask(const TaskScheduler& scheduler, const std::wstring& name, const std::wstring& command_line) {
  const std::wstring user = CurrentUser();
  std::wstring program, arguments;
  SplitCommandLine(command_line, program, arguments);
  Bstr task_name(name), xml(LogonTaskXml(user, program, arguments));
  Variant none, user_variant(user);
  ComPtr<IRegisteredTask> registered;
  return SUCCEEDED(scheduler.root->RegisterTask(task_name, xml, TASK_CREATE_OR_UPDATE,
                                                user.empty() ? none.value : user_variant.value, none.value,
                                                TASK_LOGON_INTERACTIVE_TOKEN, none.value, registered.Out()));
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
         L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit><Enabled>true</Enabled></Settings>"
         L"<Actions Context=\"Author\"><Exec><Command>" + XmlText(program) + L"</Command>" +
         (arguments.empty() ? L"" : L"<Arguments>" + XmlText(arguments) + L"</Arguments>") +
         L"</Exec></Actions></Task>";
}

void Win32Platform::AddAutoRunEntry(std::string_view name, std::string_view command_line, int scope) {
  if (name.empty() || scope != kCurrentUserLogon) {
    ReportProblem("AddAutoRunEntry: entry '" + std::string(name) + "' with the scope " + std::to_string(scope) +
                  " (only 1, the current user's logon, is known)");
    return;
  }
  if (const TaskScheduler scheduler = ConnectTaskScheduler("AddAutoRunEntry"); scheduler.root) {
    if (!RegisterLogonTask(scheduler, Wide(name), Wide(command_line))) {
      ReportProblem("AddAutoRunEntry: the logon task '" + std::string(name) + "' could not be registered");
    }
    return;
  }
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    ReportProblem("AddAutoRunEntry: the Run key cannot be opened");
    return;
  }
  const std::string value_name(name);
  const std::string value(command_line);
  if (::RegSetValueExA(key, value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
    ReportProblem("AddAutoRunEntry: the value '" + value_name + "' cannot be written");
  }
  ::RegCloseKey(key);
}

void Win32Platform::RemoveAutoRunEntry(std::string_view name) {
  if (name.empty()) {
    ReportProblem("RemoveAutoRunEntry: an entry without a name");
    return;
  }
  if (const TaskScheduler scheduler = ConnectTaskScheduler("RemoveAutoRunEntry"); scheduler.root) {
    Bstr task_name(Wide(name));
    scheduler.root->DeleteTask(task_name, 0);  // a task that is not there: nothing to do
  }
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    const std::string value_name(name);
    ::RegDeleteValueA(key, value_name.c_str());  // a value that is not there: nothing to do
    ::RegCloseKey(key);
  }
}

}  // namespace ime::win32
