// The conformance suite's host on the simulated desktop: one process on a
// fresh desktop per test.
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sim/desktop.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

class SimHost final : public Host {
 public:
  SimHost() : process_(desktop_.NewProcess()) {}

  Platform& platform() override { return process_; }
  void PressKey(unsigned virtual_key, unsigned modifiers) override { desktop_.PressKey(virtual_key, modifiers); }
  void Pump() override { desktop_.RunUntilIdle(); }

  std::string TempDirectory() override {
    std::string directory = desktop_.program_directory() + "/conformance" + std::to_string(++count_);
    if (mkdir(directory.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + directory);
    return directory;
  }

  std::string Join(const std::string& directory, const std::string& name) override {
    return directory + "/" + name;
  }

  std::string UniqueName(const std::string& stem) override { return stem + "." + std::to_string(++count_); }

 private:
  sim::Desktop desktop_;
  sim::SimPlatform& process_;
  int count_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeHost() { return std::make_unique<SimHost>(); }

}  // namespace ime::conformance
