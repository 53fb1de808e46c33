// The programs started at logon, as the Windows backend keeps them: a logon
// task of the user's own, with the highest privileges, where the Task Scheduler
// 2.0 is (Vista on), else a value of the current user's Run key.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <taskschd.h>

#include <cwchar>
#include <string>

#include "platform/win32/autorun.h"
#include "platform/win32/owned.h"
#include "platform/win32/problem_report.h"
#include "platform/win32/win32_platform.h"

namespace ime::win32 {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Task Scheduler, connected, and its root folder; the folder is null when
// the system has no Task Scheduler 2.0.
struct Tasks {
  Tasks() {
    if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                  service.OutVoid()))) {
      return;
    }
    VARIANT none;
    ::VariantInit(&none);
    BSTR root_path = ::SysAllocString(L"\\");
    if (FAILED(service->Connect(none, none, none, none)) || FAILED(service->GetFolder(root_path, root.Out()))) {
      root.reset();
    }
    ::SysFreeString(root_path);
  }
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
};

// The XML of the task `name`; "" when there is none. False when the system has
// no Task Scheduler 2.0.
bool TaskXml(const std::wstring& name, std::wstring& xml) {
  xml.clear();
  const Tasks tasks;
  const ComPtr<ITaskFolder>& root = tasks.root;
  if (!root) return false;
  BSTR task_name = ::SysAllocString(name.c_str());
  ComPtr<IRegisteredTask> task;
  if (SUCCEEDED(root->GetTask(task_name, task.Out()))) {
    BSTR text = nullptr;
    if (SUCCEEDED(task->get_Xml(&text)) && text != nullptr) xml = text;
    ::SysFreeString(text);
  }
  ::SysFreeString(task_name);
  return true;
}

// The Run key's value `name`; "" when there is none.
std::string RunValue(const std::string& name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  const bool found =
      ::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  return found ? std::string(value) : std::string();
}

// Registers a task `name` that runs the program at every user's logon, as one
// shared task of the machine was made; false when it could not be.
bool RegisterSharedTask(const std::wstring& name, const std::wstring& program) {
  const Tasks tasks;
  if (!tasks.root) return false;
  BSTR task_name = ::SysAllocString(name.c_str());
  BSTR xml = ::SysAllocString(LogonTaskXml(L"", program, L"").c_str());
  VARIANT none;
  ::VariantInit(&none);
  ComPtr<IRegisteredTask> registered;
  const bool made = SUCCEEDED(tasks.root->RegisterTask(task_name, xml, TASK_CREATE_OR_UPDATE, none, none,
                                                       TASK_LOGON_INTERACTIVE_TOKEN, none, registered.Out()));
  ::SysFreeString(xml);
  ::SysFreeString(task_name);
  return made;
}

TEST(AutoRunEntry, AddedAsTheUsersOwnLogonTaskOrARunValueAndRemovedWithTheSharedTaskOfItsName) {
  Win32Platform platform;
  TakeReportedProblems();
  const std::string name = "SorvaneTest" + std::to_string(::GetCurrentProcessId());
  const std::wstring wide_name(name.begin(), name.end());
  const std::wstring own_task = LogonTaskName(wide_name, CurrentUser());
  const std::string command = "\"C:\\Program Files\\Sorvane & Co\\Sorvane.exe\"";

  EXPECT_TRUE(platform.AddAutoRunEntry(name, command, 1));
  std::wstring xml;
  const bool scheduler = TaskXml(own_task, xml);
  if (scheduler) {
    // Wine keeps the task by its name and its settings but not its trigger,
    // principal or action (its reader skips them): what it keeps is checked
    // here, the task's XML below.
    EXPECT_NE(own_task, wide_name) << "the user cannot be told";
    EXPECT_NE(xml.find(L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"), std::wstring::npos) << "no task";
    EXPECT_NE(xml.find(L"<Priority>4</Priority>"), std::wstring::npos) << "not at normal priority";
    TaskXml(wide_name, xml);
    EXPECT_EQ(xml, L"");  // no task of the bare name, which every user would share
    EXPECT_EQ(RunValue(name), "");  // Windows would not start it from there
  } else {
    EXPECT_EQ(RunValue(name), command);
  }
  EXPECT_TRUE(TakeReportedProblems().empty());

  // A task of the bare name, as a shared one was made, goes with the entry.
  if (scheduler) {
    ASSERT_TRUE(RegisterSharedTask(wide_name, L"C:\\S\\Sorvane.exe"));
  }
  EXPECT_TRUE(platform.RemoveAutoRunEntry(name));
  for (const std::wstring& task : {own_task, wide_name}) {
    TaskXml(task, xml);
    EXPECT_EQ(xml, L"");
  }
  EXPECT_EQ(RunValue(name), "");
  EXPECT_TRUE(platform.RemoveAutoRunEntry(name));  // no entry: silent, and nothing is left to remove
  EXPECT_TRUE(TakeReportedProblems().empty());

  EXPECT_FALSE(platform.AddAutoRunEntry(name, command, 2));  // no such scope: misuse, reported, nothing made
  EXPECT_EQ(TakeReportedProblems().size(), 1u);
  TaskXml(own_task, xml);
  EXPECT_EQ(xml, L"");
  EXPECT_EQ(RunValue(name), "");
}

TEST(AutoRunEntry, EachUsersTaskIsNamedForTheUserWithWhatATaskNameCanHold) {
  const struct {
    const wchar_t* user;
    const wchar_t* task;
  } cases[] = {
      {L"PC\\小明", L"Sorvane (PC-小明)"},
      {L"CORP\\wang.li", L"Sorvane (CORP-wang.li)"},
      {L"alone", L"Sorvane (alone)"},
      {L"D\\a/b:c*d?e\"f<g>h|i\tj", L"Sorvane (D-a-b-c-d-e-f-g-h-i-j)"},
      {L"", L"Sorvane"},  // the user cannot be told: the task serves every logon
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogonTaskName(L"Sorvane", c.user), c.task);
  }
}

TEST(AutoRunEntry, TheLogonTaskRunsTheQuotedProgramWithTheHighestPrivilegesAtNormalPriorityAtTheUsersLogon) {
  std::wstring program, arguments;
  SplitCommandLine(L"\"C:\\Program Files\\S & <Co>\\Sorvane.exe\"", program, arguments);
  EXPECT_EQ(program, L"C:\\Program Files\\S & <Co>\\Sorvane.exe");
  EXPECT_EQ(arguments, L"");
  SplitCommandLine(L"C:\\S\\Sorvane.exe  /quiet", program, arguments);
  EXPECT_EQ(program, L"C:\\S\\Sorvane.exe");
  EXPECT_EQ(arguments, L"/quiet");

  const std::wstring xml = LogonTaskXml(L"PC\\小明", L"C:\\Program Files\\S & <Co>\\Sorvane.exe", L"");
  for (const wchar_t* part :
       {L"<LogonTrigger><Enabled>true</Enabled><UserId>PC\\小明</UserId></LogonTrigger>",
        L"<LogonType>InteractiveToken</LogonType><RunLevel>HighestAvailable</RunLevel>",
        L"<Exec><Command>C:\\Program Files\\S &amp; &lt;Co&gt;\\Sorvane.exe</Command></Exec>",
        L"<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
        L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>",
        L"<Priority>4</Priority>"}) {  // the normal priority class, as a program the user starts
    EXPECT_NE(xml.find(part), std::wstring::npos) << "missing: " << std::string(part, part + std::wcslen(part));
  }
  EXPECT_EQ(xml.find(L"<Arguments>"), std::wstring::npos);
}

}  // namespace
}  // namespace ime::win32
