// Starting programs and file attributes.
#include "platform/win32/win32_api.h"

#include "platform/win32/win32_platform.h"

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

}  // namespace ime::win32
