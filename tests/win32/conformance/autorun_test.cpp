// The programs started at logon, as the Windows backend keeps them: a logon
// task of the user's own, with the highest privileges, where the Task Scheduler
// 2.0 is (Vista on), else a value of the current user's Run key.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

#include <cwchar>
#include <ios>
#include <string>
#include <vector>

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

// Whether the task `name` is there.
bool TaskThere(const std::wstring& name) {
  std::wstring xml;
  TaskXml(name, xml);
  return !xml.empty();
}

TEST(AutoRunEntry, AddedAsTheUsersOwnLogonTaskOrARunValueAndRemovedAgain) {
  Win32Platform platform;
  TakeReportedProblems();
  const std::string name = "SorvaneTest" + std::to_string(::GetCurrentProcessId());
  const std::wstring wide_name(name.begin(), name.end());
  const std::wstring own_task = LogonTaskName(wide_name, CurrentUserSid());
  const std::string command = "\"C:\\Program Files\\Sorvane & Co\\Sorvane.exe\"";

  EXPECT_FALSE(platform.HasAutoRunEntry(name));
  EXPECT_TRUE(platform.AddAutoRunEntry(name, command, 1));
  EXPECT_TRUE(platform.HasAutoRunEntry(name));
  std::wstring xml;
  const bool scheduler = TaskXml(own_task, xml);
  if (scheduler) {
    // Wine keeps the task by its name and its settings but not its trigger,
    // principal or action (its reader skips them): what it keeps is checked
    // here, the task's XML below.
    EXPECT_EQ(own_task.rfind(wide_name + L" (S-1-", 0), 0u) << "not named for the user's SID";
    EXPECT_NE(xml.find(L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"), std::wstring::npos) << "no task";
    EXPECT_NE(xml.find(L"<Priority>4</Priority>"), std::wstring::npos) << "not at normal priority";
    EXPECT_FALSE(TaskThere(wide_name));  // no task of the bare name, which every user would share
    EXPECT_EQ(RunValue(name), "");  // Windows would not start it from there
  } else {
    EXPECT_EQ(RunValue(name), command);
  }
  EXPECT_TRUE(TakeReportedProblems().empty());

  EXPECT_TRUE(platform.RemoveAutoRunEntry(name));
  EXPECT_FALSE(TaskThere(own_task));
  EXPECT_EQ(RunValue(name), "");
  EXPECT_FALSE(platform.HasAutoRunEntry(name));
  EXPECT_TRUE(platform.RemoveAutoRunEntry(name));  // no entry: silent, and nothing is left to remove
  EXPECT_TRUE(TakeReportedProblems().empty());

  EXPECT_FALSE(platform.AddAutoRunEntry(name, command, 2));  // no such scope: misuse, reported, nothing made
  EXPECT_EQ(TakeReportedProblems().size(), 1u);
  EXPECT_FALSE(TaskThere(own_task));
  EXPECT_EQ(RunValue(name), "");
}

// Puts the USERDOMAIN the program sees back when it goes.
class UserDomain {
 public:
  UserDomain() {
    wchar_t domain[256] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"USERDOMAIN", domain, 256);
    had_ = length > 0 && length < 256;
    if (had_) domain_ = domain;
  }
  ~UserDomain() { ::SetEnvironmentVariableW(L"USERDOMAIN", had_ ? domain_.c_str() : nullptr); }
  UserDomain(const UserDomain&) = delete;
  UserDomain& operator=(const UserDomain&) = delete;
  void Rename(const wchar_t* domain) { ::SetEnvironmentVariableW(L"USERDOMAIN", domain); }

 private:
  bool had_ = false;
  std::wstring domain_;
};

// Whether the text reads back as the SID of the process token's user.
bool IsTokensOwnSid(const std::wstring& text) {
  PSID from_text = nullptr;
  if (!::ConvertStringSidToSidW(text.c_str(), &from_text)) return false;
  HANDLE token = nullptr;
  bool same = false;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    same = size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
           ::EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, from_text);
    ::CloseHandle(token);
  }
  ::LocalFree(from_text);
  return same;
}

// The tasks are the machine's: the user's own is found by the account's SID,
// whatever the computer and the account are called now; another account's
// task is neither seen nor removed; a task that earlier versions named for the
// user's DOMAIN-user name is the user's too.
TEST(AutoRunEntry, TheUsersOwnTaskIsFoundByTheAccountsSidAndNoOtherAccounts) {
  Win32Platform platform;  // COM on
  std::wstring xml;
  if (!TaskXml(L"", xml)) GTEST_SKIP() << "no Task Scheduler 2.0";
  TakeReportedProblems();
  const std::string name = "SorvaneSid" + std::to_string(::GetCurrentProcessId());
  const std::wstring wide_name(name.begin(), name.end());
  const std::wstring sid = CurrentUserSid();
  ASSERT_EQ(sid.rfind(L"S-1-", 0), 0u);
  ASSERT_TRUE(IsTokensOwnSid(sid)) << "the SID's text does not read back as the process token's user";
  const std::wstring other_account = LogonTaskName(wide_name, L"S-1-5-21-1-2-3-1001");
  ASSERT_TRUE(RegisterSharedTask(other_account, L"C:\\S\\Sorvane.exe"));

  EXPECT_FALSE(platform.HasAutoRunEntry(name));  // another account's task only
  ASSERT_TRUE(platform.AddAutoRunEntry(name, "\"C:\\S\\Sorvane.exe\"", 1));
  {
    UserDomain domain;
    domain.Rename(L"RENAMED-PC");  // the computer renamed since the tick
    EXPECT_TRUE(platform.HasAutoRunEntry(name));
    EXPECT_TRUE(platform.RemoveAutoRunEntry(name));
    EXPECT_FALSE(platform.HasAutoRunEntry(name));
  }
  EXPECT_FALSE(TaskThere(LogonTaskName(wide_name, sid)));
  EXPECT_TRUE(TaskThere(other_account));  // not this user's to remove

  // A task named for the user as earlier versions named it.
  const std::wstring by_user_name = LogonTaskName(wide_name, CurrentUser());
  ASSERT_NE(by_user_name, wide_name);
  ASSERT_TRUE(RegisterSharedTask(by_user_name, L"C:\\S\\Sorvane.exe"));
  EXPECT_TRUE(platform.HasAutoRunEntry(name));
  EXPECT_TRUE(platform.RemoveAutoRunEntry(name));
  EXPECT_FALSE(TaskThere(by_user_name));
  EXPECT_FALSE(platform.HasAutoRunEntry(name));
  EXPECT_TRUE(TaskThere(other_account));
  EXPECT_TRUE(TakeReportedProblems().empty());

  const Tasks tasks;
  const OwnedBstr other(other_account);
  EXPECT_TRUE(SUCCEEDED(tasks.root->DeleteTask(other.get(), 0)));
}

// A task of the entry's bare name served every user of the machine once: it is
// this user's, seen and removed, only when it starts at this user's logon as
// this user.
TEST(AutoRunEntry, ATaskOfTheBareNameIsTheUsersWhenItStartsAtTheUsersLogonAsTheUser) {
  const std::wstring sid = CurrentUserSid();
  const std::wstring user = CurrentUser();
  ASSERT_FALSE(user.empty());
  std::wstring lower_sid = sid;
  lower_sid[0] = L's';
  const std::wstring other = L"S-1-5-21-1-2-3-1001";
  const struct {
    const char* name;
    std::vector<std::wstring> logon_users;  // one per logon trigger
    std::wstring principal;
    bool users;
  } cases[] = {
      {"any user's logon, no principal", {L""}, L"", true},
      {"the user's logon by name, as the user", {user}, user, true},
      {"the user's logon by SID, as the user", {sid}, sid, true},
      {"a SID in lower case", {lower_sid}, L"", true},
      {"another account's logon and the user's", {other, user}, L"", true},
      {"another account's logon", {other}, L"", false},
      {"any user's logon, as another account", {L""}, other, false},
      {"no logon trigger", {}, user, false},
      {"an account that is not there", {L"NOWHERE\\nobody-at-all"}, L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsAtLogonOf(c.logon_users, c.principal, sid), c.users) << c.name;
  }
}

TEST(AutoRunEntry, TheLogonTriggersAndThePrincipalAreReadFromTheTasksXml) {
  const std::wstring head = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Task version=\"1.2\">";
  const struct {
    const char* name;
    std::wstring xml;
    std::vector<std::wstring> logon_users;
    std::wstring principal;
  } cases[] = {
      {"the program's own task", LogonTaskXml(L"PC\\小明 & Co", L"C:\\S\\Sorvane.exe", L""), {L"PC\\小明 & Co"},
       L"PC\\小明 & Co"},
      {"a task of any user's logon", LogonTaskXml(L"", L"C:\\S\\Sorvane.exe", L""), {L""}, L""},
      {"as Windows writes it, a SID for the principal",
       head + L"<Triggers>\r\n  <LogonTrigger id=\"t1\">\r\n    <UserId>CORP\\wang</UserId>\r\n  </LogonTrigger>\r\n"
              L"  <LogonTrigger />\r\n</Triggers><Principals>\r\n  <Principal id=\"Author\">\r\n"
              L"    <UserId>S-1-5-21-7-8-9-1001</UserId>\r\n  </Principal>\r\n</Principals></Task>",
       {L"CORP\\wang", L""}, L"S-1-5-21-7-8-9-1001"},
      {"no logon trigger",
       head + L"<Triggers><BootTrigger><Enabled>true</Enabled></BootTrigger></Triggers>"
              L"<Principals><Principal id=\"Author\"><UserId>a&amp;b&#x5C0F;</UserId></Principal></Principals></Task>",
       {}, L"a&b小"},
      {"names that only begin so",
       head + L"<Triggers><LogonTriggers/><LogonTrigger><UserIdentity>x</UserIdentity></LogonTrigger></Triggers>"
              L"<Principals><Principal id=\"A\"><LogonType>S4U</LogonType></Principal></Principals></Task>",
       {L""}, L""},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> logon_users{L"left over"};
    std::wstring principal = L"left over";
    TaskXmlLogonUsers(c.xml, logon_users, principal);
    EXPECT_EQ(logon_users, c.logon_users) << c.name;
    EXPECT_EQ(principal, c.principal) << c.name;
  }
}

TEST(AutoRunEntry, OnlyAMissingClassMeansNoTaskSchedulerEveryOtherFailureIsARefusal) {
  EXPECT_EQ(TaskSchedulerFromCreation(S_OK), TaskSchedulerPresence::Created);
  EXPECT_EQ(TaskSchedulerFromCreation(REGDB_E_CLASSNOTREG), TaskSchedulerPresence::Absent);  // before Vista
  for (const HRESULT failure : {E_ACCESSDENIED, CO_E_NOTINITIALIZED, E_OUTOFMEMORY, CO_E_SERVER_EXEC_FAILURE,
                                HRESULT_FROM_WIN32(ERROR_SERVICE_DISABLED), E_NOINTERFACE}) {
    EXPECT_EQ(TaskSchedulerFromCreation(failure), TaskSchedulerPresence::Unusable) << std::hex << failure;
  }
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
