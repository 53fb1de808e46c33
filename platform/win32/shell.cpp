// Starting programs, opening documents and web pages, file attributes.
//
// The program runs elevated (its manifest asks for administrator rights), and a
// program it starts with ShellExecuteA would be elevated too: a browser or text
// viewer with administrator rights, which a browser already running for the
// user may refuse to serve. Documents and web pages are therefore opened by the
// shell of the desktop, which runs as the logged-on user: the Shell.Application
// object behind the desktop's view, reached from the desktop's window in the
// shell's list of windows. Only where that list cannot be made or holds no
// desktop window (Explorer not running) does the program open them itself: once
// the desktop's window is found, a failure on the way to its shell is the
// shell's, and nothing is opened elevated in its place.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "platform/win32/encodings.h"
#include "platform/win32/owned.h"
#include "platform/win32/problem_report.h"

namespace ime::win32 {
namespace {

// The Shell.Application object of the view of the desktop whose browser object
// is given; null where a step on the way fails.
ComPtr<IShellDispatch2> DesktopShell(IDispatch* browser_object) {
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> view_object;
  ComPtr<IShellFolderViewDual> folder_view;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(browser_object->QueryInterface(IID_IServiceProvider, services.OutVoid())) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.OutVoid())) ||
      FAILED(browser->QueryActiveShellView(view.Out())) || !view ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, view_object.OutVoid())) ||
      FAILED(view_object->QueryInterface(IID_IShellFolderViewDual, folder_view.OutVoid())) ||
      FAILED(folder_view->get_Application(application.Out())) || !application ||
      FAILED(application->QueryInterface(IID_IShellDispatch2, shell.OutVoid()))) {
    return {};
  }
  return shell;
}

}  // namespace

ComPtr<IDispatch> FindDesktopBrowser() {
  ComPtr<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows, windows.OutVoid()))) {
    return {};
  }
  OwnedVariant desktop(LONG{CSIDL_DESKTOP});
  OwnedVariant no_root;
  long desktop_window = 0;
  ComPtr<IDispatch> browser_object;
  if (windows->FindWindowSW(&desktop.value, &no_root.value, SWC_DESKTOP, &desktop_window, SWFO_NEEDDISPATCH,
                            browser_object.Out()) != S_OK) {
    return {};
  }
  return browser_object;
}

DesktopOpen OpenAsDesktopUser(std::string_view target, const DesktopFinder& find_desktop) {
  const ComPtr<IDispatch> desktop = find_desktop();
  if (!desktop) return DesktopOpen::NoDesktopShell;
  ComPtr<IShellDispatch2> shell = DesktopShell(desktop.get());
  if (!shell) return DesktopOpen::Failed;
  // The shell starts the program for us: it may bring that program's window to
  // the front, as the program itself could. Where it may not, the window opens
  // behind the one in front; the opening itself does not depend on it.
  ::CoAllowSetForegroundWindow(shell.get(), nullptr);
  // The program's texts, paths included, are in the system's ANSI code page.
  const OwnedBstr file(WideText(target, CP_ACP));
  const OwnedVariant nothing(std::wstring_view(L""));
  const OwnedVariant open(std::wstring_view(L"open"));
  const OwnedVariant show(LONG{SW_SHOWNORMAL});
  // Anything but S_OK is a failure: Wine's shell, for one, answers S_FALSE for
  // a file that is not there.
  return shell->ShellExecute(file.get(), nothing.value, nothing.value, open.value, show.value) == S_OK
             ? DesktopOpen::Opened
             : DesktopOpen::Failed;
}

bool Win32Platform::SetFileHidden(std::string_view path) {
  const std::string name(path);
  const DWORD attributes = ::GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  return ::SetFileAttributesA(name.c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool Win32Platform::RunProgram(std::string_view path) {
  // The program is named apart from the command line, so Windows never searches
  // for a program in the part of a path before a blank; the command line holds
  // the path quoted, as the program's own first argument.
  const std::string application(path);
  std::string command_line = "\"" + application + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(application.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

bool Win32Platform::OpenForUser(const std::string& target) {
  switch (desktop_opener_(target)) {
    case DesktopOpen::Opened:
      return true;
    case DesktopOpen::Failed:
      return false;
    case DesktopOpen::NoDesktopShell:
      break;
  }
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // ShellExecuteA's convention: 32 and below are errors
}

bool Win32Platform::OpenDocument(std::string_view path) {
  // A document that is not there is not handed on: the desktop's shell would
  // say so in a box of its own.
  const std::string document(path);
  const DWORD attributes = ::GetFileAttributesA(document.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  return OpenForUser(document);
}

bool Win32Platform::OpenWebPage(std::string_view address) {
  if (address.empty()) {
    ReportProblem("OpenWebPage: no address");
    return false;
  }
  // The default browser is the program a web address opens with.
  return OpenForUser(std::string(address));
}

std::string Win32Platform::OwnProgramPath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace ime::win32
