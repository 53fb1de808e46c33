// Starting programs, opening web pages and file attributes.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

#include "platform/win32/problem_report.h"

namespace ime::win32 {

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

bool Win32Platform::OpenDocument(std::string_view path) {
  const std::string document(path);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // ShellExecuteA's convention: 32 and below are errors
}

bool Win32Platform::OpenWebPage(std::string_view address) {
  if (address.empty()) {
    ReportProblem("OpenWebPage: no address");
    return false;
  }
  // The default browser is the program a web address opens with.
  return OpenDocument(address);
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
