// The conformance suite holds both backends to one contract. Each backend gives
// a Host: the platform of one running copy of the program plus the few things a
// test needs to do as the user or the system would.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace ime::conformance {

class Host {
 public:
  virtual ~Host() = default;
  virtual Platform& platform() = 0;
  // Presses and releases a key as the user would (modifiers: kModShift etc. held
  // while the key goes down).
  virtual void PressKey(unsigned virtual_key, unsigned modifiers) = 0;
  // Lets every message that is due be handled (the backend may wait a little for
  // messages that the system delivers asynchronously).
  virtual void Pump() = 0;
  // A fresh empty directory for file tests, as a GBK path with "\" separators on
  // Windows and "/" elsewhere; Join() puts a name under it.
  virtual std::string TempDirectory() = 0;
  virtual std::string Join(const std::string& directory, const std::string& name) = 0;
  // A name for kernel objects that no other test run uses.
  virtual std::string UniqueName(const std::string& stem) = 0;
};

// Each backend's test executable defines this.
std::unique_ptr<Host> MakeHost();

}  // namespace ime::conformance
