// The conformance host of the Windows backend: the real platform, keys pressed
// with SendInput, a message pump that waits briefly for input the system
// delivers later, and scratch directories under the temporary directory.
#include "platform/win32/win32_api.h"

#include <string>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// How long Pump waits for a message before it counts the queue as idle, and
// the most it waits in all.
constexpr DWORD kIdleMilliseconds = 100;
constexpr DWORD kPumpLimitMilliseconds = 3000;

void RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = directory + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
      }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(directory.c_str());
}

INPUT KeyInput(WORD virtual_key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(virtual_key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

class Win32Host final : public Host {
 public:
  ~Win32Host() override {
    for (const std::string& directory : directories_) RemoveTree(directory);
  }

  Platform& platform() override { return platform_; }

  void PressKey(unsigned virtual_key, unsigned modifiers) override {
    std::vector<WORD> held;
    if (modifiers & MOD_CONTROL) held.push_back(VK_CONTROL);
    if (modifiers & MOD_ALT) held.push_back(VK_MENU);
    if (modifiers & MOD_SHIFT) held.push_back(VK_SHIFT);
    if (modifiers & MOD_WIN) held.push_back(VK_LWIN);
    std::vector<INPUT> inputs;
    for (WORD key : held) inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(static_cast<WORD>(virtual_key), false));
    inputs.push_back(KeyInput(static_cast<WORD>(virtual_key), true));
    for (auto key = held.rbegin(); key != held.rend(); ++key) inputs.push_back(KeyInput(*key, true));
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }

  void Pump() override {
    const DWORD start = ::GetTickCount();
    for (;;) {
      platform_.ProcessPendingMessages();
      if (::GetTickCount() - start > kPumpLimitMilliseconds) return;
      if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMilliseconds, QS_ALLINPUT) == WAIT_TIMEOUT) return;
    }
  }

  std::string TempDirectory() override {
    char base[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof base, base);
    std::string directory = std::string(base) + UniqueName("conformance");
    RemoveTree(directory);
    ::CreateDirectoryA(directory.c_str(), nullptr);
    directories_.push_back(directory);
    return directory;
  }

  std::string Join(const std::string& directory, const std::string& name) override { return directory + "\\" + name; }

  std::string UniqueName(const std::string& stem) override {
    return stem + "_" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount()) + "_" +
           std::to_string(++names_);
  }

 private:
  win32::Win32Platform platform_;
  std::vector<std::string> directories_;
  int names_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeHost() { return std::make_unique<Win32Host>(); }

}  // namespace ime::conformance
