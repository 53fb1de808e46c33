// Runs copies of the program on a simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/desktop.h"
#include "startup/bar_design.h"
#include "startup/program_start.h"

namespace ime::testing {

// Virtual keys the tests press.
inline constexpr unsigned kVkF5 = kVkF1 + 4;

class BarTest : public ::testing::Test {
 protected:
  struct Copy {
    sim::SimPlatform* platform = nullptr;
    std::unique_ptr<Program> program;
    WindowHandle bar() const { return program->bar; }
    bool exited() const { return platform->exited(); }
  };

  // Starts a copy of the program up to its message loop, run by the account;
  // the test runs the loop.
  Copy& Launch(const std::string& account = sim::kFirstAccount) {
    auto copy = std::make_unique<Copy>();
    copy->platform = &desktop.NewProcess();
    copy->platform->RunAs(account);
    copy->program = std::make_unique<Program>(*copy->platform);
    desktop.RunInProcess(*copy->platform, [&] { LaunchProgram(*copy->program); });
    copies.push_back(std::move(copy));
    return *copies.back();
  }

  // Replaces the key handler by one that records the key texts it gets.
  void RecordKeys(Copy& copy) {
    copy.program->key_handler = [this](Program&, const std::string& key) { keys.push_back(key); };
  }

  const sim::Window& BarWindow(const Copy& copy) { return desktop.window(copy.bar()); }

  // Presses keys as the user would, each handled before the next: letters,
  // digits, " ", "+", "=", "\b" (Backspace) and "\n" (Enter).
  void Keys(std::string_view keys) {
    for (char c : keys) {
      if (c >= 'a' && c <= 'z') desktop.PressKey(kVkA + (c - 'a'));
      else if (c >= '0' && c <= '9') desktop.PressKey(kVk0 + (c - '0'));
      else if (c == ' ') desktop.PressKey(kVkSpace);
      else if (c == '\b') desktop.PressKey(kVkBack);
      else if (c == '\n') desktop.PressKey(kVkReturn);
      else if (c == '+') desktop.PressKey(kVkAdd);
      else if (c == '=') desktop.PressKey(kVkOemPlus);
      else FAIL() << "no key for " << c;
      desktop.RunUntilIdle();
    }
  }

  sim::Desktop desktop;
  std::vector<std::unique_ptr<Copy>> copies;
  std::vector<std::string> keys;
};

}  // namespace ime::testing
