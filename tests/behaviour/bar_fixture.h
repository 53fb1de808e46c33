// Runs copies of the program on a simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

  // Starts a copy of the program up to its message loop; the test runs the loop.
  Copy& Launch() {
    auto copy = std::make_unique<Copy>();
    copy->platform = &desktop.NewProcess();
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

  sim::Desktop desktop;
  std::vector<std::unique_ptr<Copy>> copies;
  std::vector<std::string> keys;
};

}  // namespace ime::testing
