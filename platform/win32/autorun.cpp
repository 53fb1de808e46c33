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

std::wstring CurrentUser() {
  wchar_t name[257] = {};
  DWORD length = 257;
  if (!::GetUserNameW(name, &length)) return {};
  return name;
}

// The program and the arguments of a command line whose program may be quoted.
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

// Registers (or replaces) a task that runs the command line, with the highest
// privileges, when the current user logs on. False when a step fails.
bool RegisterLogonTask(const TaskScheduler& scheduler, const std::wstring& name, const std::wstring& command_line) {
  Variant none;
  ComPtr<ITaskDefinition> task;
  ComPtr<IPrincipal> principal;
  ComPtr<ITaskSettings> settings;
  ComPtr<ITriggerCollection> triggers;
  ComPtr<ITrigger> trigger;
  ComPtr<ILogonTrigger> logon;
  ComPtr<IActionCollection> actions;
  ComPtr<IAction> action;
  ComPtr<IExecAction> exec;
  ComPtr<IRegisteredTask> registered;
  const std::wstring user = CurrentUser();
  std::wstring program, arguments;
  SplitCommandLine(command_line, program, arguments);
  Bstr user_text(user), program_text(program), arguments_text(arguments), no_limit(L"PT0S"), task_name(name);
  Variant user_variant(user);
  return SUCCEEDED(scheduler.service->NewTask(0, task.Out())) &&
         SUCCEEDED(task->get_Principal(principal.Out())) &&
         SUCCEEDED(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST)) &&
         SUCCEEDED(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN)) &&
         SUCCEEDED(task->get_Settings(settings.Out())) &&
         SUCCEEDED(settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE)) &&
         SUCCEEDED(settings->put_StopIfGoingOnBatteries(VARIANT_FALSE)) &&
         SUCCEEDED(settings->put_ExecutionTimeLimit(no_limit)) &&
         SUCCEEDED(task->get_Triggers(triggers.Out())) &&
         SUCCEEDED(triggers->Create(TASK_TRIGGER_LOGON, trigger.Out())) &&
         SUCCEEDED(trigger->QueryInterface(IID_ILogonTrigger, logon.OutVoid())) &&
         (user.empty() || SUCCEEDED(logon->put_UserId(user_text))) &&
         SUCCEEDED(task->get_Actions(actions.Out())) &&
         SUCCEEDED(actions->Create(TASK_ACTION_EXEC, action.Out())) &&
         SUCCEEDED(action->QueryInterface(IID_IExecAction, exec.OutVoid())) &&
         SUCCEEDED(exec->put_Path(program_text)) &&
         (arguments.empty() || SUCCEEDED(exec->put_Arguments(arguments_text))) &&
         SUCCEEDED(scheduler.root->RegisterTaskDefinition(task_name, task.get(), TASK_CREATE_OR_UPDATE,
                                               user.empty() ? none.value : user_variant.value, none.value,
                                               TASK_LOGON_INTERACTIVE_TOKEN, none.value, registered.Out()));
}

}  // namespace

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
