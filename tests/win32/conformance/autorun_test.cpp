// The programs started at logon, as the Windows backend keeps them: a logon
// task with the highest privileges where the Task Scheduler 2.0 is (Vista on),
// else a value of the current user's Run key.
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

// The XML of the task `name`; "" when there is none. False when the system has
// no Task Scheduler 2.0.
bool TaskXml(const std::wstring& name, std::wstring& xml) {
  xml.clear();
  ComPtr<ITaskService> service;
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.OutVoid()))) {
    return false;
  }
  VARIANT none;
  ::VariantInit(&none);
  ComPtr<ITaskFolder> root;
  BSTR root_path = ::SysAllocString(L"\\");
  const bool reached = SUCCEEDED(service->Connect(none, none, none, none)) &&
                       SUCCEEDED(service->GetFolder(root_path, root.Out()));
  ::SysFreeString(root_path);
  if (!reached) return false;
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

TEST(AutoRunEntry, AddedAsALogonTaskWithTheHighestPrivilegesOrARunValueAndRemovedByName) {
  Win32Platform platform;
  TakeReportedProblems();
  const std::string name = "SorvaneTest" + std::to_string(::GetCurrentProcessId());
  const std::wstring wide_name(name.begin(), name.end());
  const std::string command = "\"C:\\Program Files\\Sorvane & Co\\Sorvane.exe\"";

  platform.AddAutoRunEntry(name, command, 1);
  std::wstring xml;
  const bool scheduler = TaskXml(wide_name, xml);
  if (scheduler) {
    // Wine keeps the task by its name but not its trigger, principal or action
    // (its reader skips them): what it keeps is checked here, the task's XML below.
    EXPECT_NE(xml.find(L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"), std::wstring::npos) << "no task";
    EXPECT_EQ(RunValue(name), "");  // Windows would not start it from there
  } else {
    EXPECT_EQ(RunValue(name), command);
  }
  EXPECT_TRUE(TakeReportedProblems().empty());

  platform.RemoveAutoRunEntry(name);
  TaskXml(wide_name, xml);
  EXPECT_EQ(xml, L"");
  EXPECT_EQ(RunValue(name), "");
  platform.RemoveAutoRunEntry(name);  // no entry: silent
  EXPECT_TRUE(TakeReportedProblems().empty());

  platform.AddAutoRunEntry(name, command, 2);  // no such scope: misuse, reported, nothing made
  EXPECT_EQ(TakeReportedProblems().size(), 1u);
  TaskXml(wide_name, xml);
  EXPECT_EQ(xml, L"");
  EXPECT_EQ(RunValue(name), "");
}

TEST(AutoRunEntry, TheLogonTaskRunsTheQuotedProgramWithTheHighestPrivilegesAtTheUsersLogon) {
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
        L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"}) {
    EXPECT_NE(xml.find(part), std::wstring::npos) << "missing: " << std::string(part, part + std::wcslen(part));
  }
  EXPECT_EQ(xml.find(L"<Arguments>"), std::wstring::npos);
}

}  // namespace
}  // namespace ime::win32
